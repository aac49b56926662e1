#include "WireRecordTesting.h"

#include <TarvoKit/Wire/PullRequests.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

TEST(PullRequests, FixtureRoundTrips)
{
    const auto fixture = loadFixture("pull-requests.json");
    expectEachRoundTrips<Wire::PullRequest>(fixture, "PullRequest");
    expectEachRoundTrips<Wire::TicketLink>(fixture, "TicketLink");
    expectEachRoundTrips<Wire::Footprint>(fixture, "Footprint");
}

TEST(PullRequests, DefaultsOptionalsAndErrors)
{
    const std::string barePR = R"({"number":7,"state":"open","branch":"b","base":"main","checks":[]})";
    const RecodeCase cases[] = {
        {"pull request without checks, url or head", recode<Wire::PullRequest>,
         R"({"number":7,"state":"open","branch":"b","base":"main"})", barePR},
        {"null checks read as empty", recode<Wire::PullRequest>,
         R"({"number":7,"state":"open","branch":"b","base":"main","checks":null,"url":null})", barePR},
        {"pull request without branch", recode<Wire::PullRequest>, R"({"number":7,"state":"open","base":"main"})",
         "error: branch: missing key"},
        {"pull request without base", recode<Wire::PullRequest>, R"({"number":7,"state":"open","branch":"b"})",
         "error: base: missing key"},
        {"bad check fails the pull request", recode<Wire::PullRequest>,
         R"({"number":7,"state":"open","branch":"b","base":"main","checks":[{"name":"ci","status":"passed"}]})",
         "error: checks[0].required: missing key"},
        {"bare check", recode<Wire::CICheck>, R"({"name":"ci","status":"flaky","required":false})",
         R"({"name":"ci","status":"flaky","required":false})"},
        {"check required as text", recode<Wire::CICheck>, R"({"name":"ci","status":"passed","required":"yes"})",
         "error: required: expected boolean"},
        {"ticket as context false is written", recode<Wire::TicketLink>,
         R"({"system":"Jira","key":"K-1","title":"t","status":"Open","asContext":false})",
         R"({"system":"Jira","key":"K-1","title":"t","status":"Open","asContext":false})"},
        {"ticket without asContext", recode<Wire::TicketLink>, R"({"system":"linear","key":"K","title":"t","status":"s"})",
         "error: asContext: missing key"},
        {"footprint lines above 32 bits", recode<Wire::Footprint>, R"({"files":1,"lines":4294967296,"estimated":false})",
         "error: lines: number out of range"},
        {"footprint without estimated", recode<Wire::Footprint>, R"({"files":1,"lines":2})", "error: estimated: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

} // namespace
