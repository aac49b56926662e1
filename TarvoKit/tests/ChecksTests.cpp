#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Checks.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

TEST(Checks, FixtureRoundTrips)
{
    const auto fixture = loadFixture("checks.json");
    expectEachRoundTrips<Wire::NotRunCheck>(fixture, "NotRunCheck");
    expectEachRoundTrips<Wire::TaskNotRun>(fixture, "TaskNotRun");
    expectEachRoundTrips<Wire::AppleChecks>(fixture, "AppleChecks");
    expectEachRoundTrips<Wire::DiffCommit>(fixture, "DiffCommit");
}

TEST(Checks, DefaultsOptionalsAndErrors)
{
    const RecodeCase cases[] = {
        {"not-run check without kind", recode<Wire::NotRunCheck>, R"({"command":"c","reason":"r","kind":null})",
         R"({"command":"c","reason":"r"})"},
        {"not-run kind not text", recode<Wire::NotRunCheck>, R"({"command":"c","reason":"r","kind":3})",
         "error: kind: expected string"},
        {"task not-run with required keys only", recode<Wire::TaskNotRun>,
         R"({"command":"c","reason":"r","kind":"requirement","status":"open","at":1})",
         R"({"command":"c","reason":"r","kind":"requirement","status":"open","at":1})"},
        {"task not-run without kind", recode<Wire::TaskNotRun>, R"({"command":"c","reason":"r","status":"open","at":1})",
         "error: kind: missing key"},
        {"task not-run without status", recode<Wire::TaskNotRun>, R"({"command":"c","reason":"r","kind":"timedOut","at":1})",
         "error: status: missing key"},
        {"check run without code", recode<Wire::CheckRun>, R"({"command":"c","timedOut":false,"ms":1500,"output":""})",
         R"({"command":"c","timedOut":false,"ms":1500,"output":""})"},
        {"check run with code 0", recode<Wire::CheckRun>, R"({"command":"c","code":0,"timedOut":false,"ms":1,"output":""})",
         R"({"command":"c","code":0,"timedOut":false,"ms":1,"output":""})"},
        {"check run with negative code", recode<Wire::CheckRun>,
         R"({"command":"c","code":-15,"timedOut":true,"ms":1,"output":""})",
         R"({"command":"c","code":-15,"timedOut":true,"ms":1,"output":""})"},
        {"check run code beyond 32 bits", recode<Wire::CheckRun>,
         R"({"command":"c","code":2147483648,"timedOut":true,"ms":1,"output":""})", "error: code: number out of range"},
        {"check run without timedOut", recode<Wire::CheckRun>, R"({"command":"c","ms":1,"output":""})",
         "error: timedOut: missing key"},
        {"negative duration", recode<Wire::CheckRun>, R"({"command":"c","timedOut":false,"ms":-1,"output":""})",
         "error: ms: number out of range"},
        {"mac checks with lists missing", recode<Wire::AppleChecks>, R"({"state":"waiting","head":"h","at":1})",
         R"({"state":"waiting","head":"h","commands":[],"needs":[],"checks":[],"at":1})"},
        {"mac checks without head", recode<Wire::AppleChecks>, R"({"state":"waiting","at":1})", "error: head: missing key"},
        {"bad run fails the mac checks", recode<Wire::AppleChecks>,
         R"({"state":"running","head":"h","at":1,"checks":[{"command":"c","timedOut":false,"ms":1}]})",
         "error: checks[0].output: missing key"},
        {"diff stat without removed", recode<Wire::DiffStat>, R"({"path":"p","added":1})", "error: removed: missing key"},
        {"commit without files or body", recode<Wire::DiffCommit>,
         R"({"sha":"s","subject":"x","author":"a","at":1,"added":0,"removed":0,"patch":"","truncated":false})",
         R"({"sha":"s","subject":"x","author":"a","at":1,"added":0,"removed":0,"files":[],"patch":"","truncated":false})"},
        {"commit without truncated", recode<Wire::DiffCommit>,
         R"({"sha":"s","subject":"x","author":"a","at":1,"added":0,"removed":0,"patch":""})", "error: truncated: missing key"},
        {"commit without patch", recode<Wire::DiffCommit>,
         R"({"sha":"s","subject":"x","author":"a","at":1,"added":0,"removed":0,"truncated":false})",
         "error: patch: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Checks, CommitListFailsAsAWhole)
{
    auto commits = Wire::decodeJSON<std::vector<Wire::DiffCommit>>(
        R"([{"sha":"s","subject":"x","author":"a","at":1,"added":0,"removed":0,"patch":"","truncated":false},
            {"subject":"x","author":"a","at":1,"added":0,"removed":0,"patch":"","truncated":false}])");
    ASSERT_FALSE(commits);
    EXPECT_EQ(commits.error().message(), "[1].sha: missing key");

    Wire::CheckRun killed{"c", std::nullopt, false, 1, ""};
    Wire::CheckRun clean = killed;
    clean.code = 0;
    EXPECT_NE(killed, clean);
}

} // namespace
