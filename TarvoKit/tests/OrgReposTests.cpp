#include "WireRecordTesting.h"

#include <TarvoKit/Wire/OrgRepos.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

TEST(OrgRepos, FixtureRoundTrips)
{
    const auto fixture = loadFixture("org-repos.json");
    expectEachRoundTrips<Wire::OrgRepo>(fixture, "OrgRepo");
    expectEachRoundTrips<Wire::GitHubAppInfo>(fixture, "GitHubAppInfo");
    expectEachRoundTrips<Wire::RepoSecret>(fixture, "RepoSecret");
    expectEachRoundTrips<Wire::WorktreeScripts>(fixture, "WorktreeScripts");
    expectEachRoundTrips<Wire::RepoWorktreeScripts>(fixture, "RepoWorktreeScripts");
    expectEachRoundTrips<Wire::MergeHold>(fixture, "MergeHold");
    expectEachRoundTrips<Wire::ServerUpdate>(fixture, "ServerUpdate");
}

TEST(OrgRepos, OptionalsAndErrors)
{
    const RecodeCase cases[] = {
        {"empty scripts stay empty", recode<Wire::WorktreeScripts>, "{}", "{}"},
        {"null scripts are absent", recode<Wire::WorktreeScripts>, R"({"setup":null,"checks":"make test","timeoutSecs":null})",
         R"({"checks":"make test"})"},
        {"timeout above 32 bits", recode<Wire::WorktreeScripts>, R"({"timeoutSecs":4294967296})",
         "error: timeoutSecs: number out of range"},
        {"negative timeout", recode<Wire::WorktreeScripts>, R"({"timeoutSecs":-5})", "error: timeoutSecs: number out of range"},
        {"script not text", recode<Wire::WorktreeScripts>, R"({"setup":["pnpm install"]})", "error: setup: expected string"},
        {"repo scripts need the scripts object", recode<Wire::RepoWorktreeScripts>,
         R"({"repo":"a/b","updatedBy":"mira","updatedAt":1})", "error: scripts: missing key"},
        {"repo scripts with empty scripts and no prompts", recode<Wire::RepoWorktreeScripts>,
         R"({"repo":"a/b","scripts":{},"updatedBy":"mira","updatedAt":1})",
         R"({"repo":"a/b","scripts":{},"updatedBy":"mira","updatedAt":1})"},
        {"nested bad timeout", recode<Wire::RepoWorktreeScripts>,
         R"({"repo":"a/b","scripts":{"timeoutSecs":1.5},"updatedBy":"mira","updatedAt":1})",
         "error: scripts.timeoutSecs: expected a whole number"},
        {"nested prompts need all roles", recode<Wire::RepoWorktreeScripts>,
         R"({"repo":"a/b","scripts":{},"prompts":{"planner":""},"updatedBy":"mira","updatedAt":1})",
         "error: prompts.builder: missing key"},
        {"repo without isPrivate", recode<Wire::OrgRepo>, R"({"name":"a/b","source":"github"})", "error: isPrivate: missing key"},
        {"bare repo", recode<Wire::OrgRepo>, R"({"name":"a/b","isPrivate":false,"source":"gitlab","defaultBranch":null})",
         R"({"name":"a/b","isPrivate":false,"source":"gitlab"})"},
        {"secret value is never read", recode<Wire::RepoSecret>,
         R"({"repo":"a/b","name":"TOKEN","value":"s3cret","updatedBy":"mira","updatedAt":7})",
         R"({"repo":"a/b","name":"TOKEN","updatedBy":"mira","updatedAt":7})"},
        {"secret without updatedAt", recode<Wire::RepoSecret>, R"({"repo":"a/b","name":"TOKEN","updatedBy":"mira"})",
         "error: updatedAt: missing key"},
        {"hold without at", recode<Wire::MergeHold>, R"({"repo":"a/b","reason":"freeze","by":"mira"})", "error: at: missing key"},
        {"hold time as text", recode<Wire::MergeHold>, R"({"repo":"a/b","reason":"freeze","by":"mira","at":"1"})",
         "error: at: expected number"},
        {"app without ownerType", recode<Wire::GitHubAppInfo>, R"({"slug":"s","settingsUrl":"u","installUrl":"i"})",
         R"({"slug":"s","settingsUrl":"u","installUrl":"i"})"},
        {"app without installUrl", recode<Wire::GitHubAppInfo>, R"({"slug":"s","settingsUrl":"u"})",
         "error: installUrl: missing key"},
        {"server update without how", recode<Wire::ServerUpdate>, R"({"version":"2.0"})", "error: how: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(OrgRepos, OnlySetScriptsAreWritten)
{
    Wire::WorktreeScripts scripts{};
    EXPECT_EQ(Wire::encodeJSON(scripts).value(), "{}");
    scripts.checks = "pnpm test";
    EXPECT_EQ(Wire::encodeJSON(scripts).value(), R"({"checks":"pnpm test"})");
    Wire::WorktreeScripts emptyChecks{};
    emptyChecks.checks = "";
    EXPECT_NE(Wire::WorktreeScripts{}, emptyChecks) << "an empty script is not a missing one";
}

} // namespace
