#include "LiveAdapterTesting.h"

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace LiveAdapterTesting;
using LiveAdapterTesting::PrintTo;

std::vector<Wire::Goal> intakeGoals()
{
    Wire::Goal auth;
    auth.id = "g1";
    auth.name = "Auth";
    Wire::Goal billing;
    billing.id = "g2";
    billing.name = "Billing";
    return {auth, billing};
}

Wire::IntakeRequest intake()
{
    Wire::IntakeRequest request;
    request.id = "in-1";
    request.source = "slack";
    request.channel = "#help";
    request.requester = "linnea";
    request.title = "Export is slow";
    request.at = secondsAgo(3 * 3600);
    request.status = "new";
    request.gaps = {"Which export?"};
    request.relatedTask = "t9";
    return request;
}

IntakeRequest convert(const Wire::IntakeRequest& request, const std::vector<Wire::Goal>& goalList = intakeGoals())
{
    return LiveAdapter::request(request, goalList, members(), now);
}

TEST(LiveAdapterIntake, CopiesTheRequest)
{
    const IntakeRequest converted = convert(intake());
    EXPECT_EQ(converted.id, "in-1");
    EXPECT_EQ(converted.source, (IntakeSource{IntakeSource::Slack{"#help"}}));
    EXPECT_EQ(converted.requester.name, "Linnea Dorvan");
    EXPECT_EQ(converted.requester.github, "linnea");
    EXPECT_EQ(converted.title, "Export is slow");
    EXPECT_EQ(converted.when, "3h");
    EXPECT_EQ(converted.status, IntakeStatus::newRequest());
    EXPECT_EQ(converted.gaps, std::vector<std::string>{"Which export?"});
    EXPECT_EQ(converted.relatedTask, "t9");
    EXPECT_EQ(converted.suggestedGoal, "Auth");
}

struct SourceRow {
    const char* label;
    const char* source;
    std::optional<std::string> channel;
    IntakeSource expected;
};

class LiveAdapterIntakeSource : public testing::TestWithParam<SourceRow> {};

TEST_P(LiveAdapterIntakeSource, NamedSourcesComparedExactly)
{
    auto request = intake();
    request.source = GetParam().source;
    request.channel = GetParam().channel;
    EXPECT_EQ(convert(request).source, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterIntakeSource,
    testing::Values(SourceRow{"slack", "slack", "#help", IntakeSource{IntakeSource::Slack{"#help"}}},
        SourceRow{"slackWithoutChannel", "slack", std::nullopt, IntakeSource{IntakeSource::Slack{""}}},
        SourceRow{"capitalSlackIsApi", "Slack", "#help", IntakeSource{IntakeSource::Api{}}},
        SourceRow{"linear", "linear", std::nullopt, IntakeSource{IntakeSource::Linear{}}},
        SourceRow{"jira", "jira", std::nullopt, IntakeSource{IntakeSource::Jira{}}},
        SourceRow{"api", "api", std::nullopt, IntakeSource{IntakeSource::Api{}}},
        SourceRow{"email", "email", std::nullopt, IntakeSource{IntakeSource::Api{}}}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterIntake, ChatUsersWhoAreNoMembersKeepTheirName)
{
    auto request = intake();
    request.requester = "Dana (Slack)";
    const Agent requester = convert(request).requester;
    EXPECT_EQ(requester.name, "Dana (Slack)");
    EXPECT_TRUE(requester.isHuman);
    EXPECT_EQ(requester.github, std::nullopt);
    EXPECT_EQ(requester.avatarURL(), std::nullopt);
    EXPECT_EQ(requester.color, LiveAdapter::color("Dana (Slack)"));
}

TEST(LiveAdapterIntake, ThreadMessagesWithBotAndStableIdentities)
{
    auto request = intake();
    request.thread = {Wire::IntakeMessage{"oskar", "Seeing it too", secondsAgo(120), false, "SUP-4"},
        Wire::IntakeMessage{"oskar", "Tracking this", secondsAgo(30), true, std::nullopt},
        Wire::IntakeMessage{"Dana", "Thanks", nowMs, false, std::nullopt}};
    const IntakeRequest first = convert(request);
    ASSERT_EQ(first.thread.size(), 3u);
    EXPECT_EQ(first.thread[0].author.github, "oskar");
    EXPECT_EQ(first.thread[0].text, "Seeing it too");
    EXPECT_EQ(first.thread[0].when, "2m");
    EXPECT_FALSE(first.thread[0].isBot);
    EXPECT_EQ(first.thread[0].relayedFrom, "SUP-4");
    EXPECT_EQ(first.thread[1].author, ZezuzozData::bot());
    EXPECT_TRUE(first.thread[1].isBot);
    EXPECT_EQ(first.thread[2].author.name, "Dana");
    EXPECT_EQ(first.thread[2].author.github, std::nullopt);
    EXPECT_NE(first.thread[0].id, first.thread[1].id);
    EXPECT_EQ(first.thread[0].id, convert(request).thread[0].id);
    EXPECT_EQ(first.thread[2].id, convert(request).thread[2].id);
    Wire::IntakeRequest other = request;
    other.id = "in-2";
    EXPECT_NE(first.thread[0].id, convert(other).thread[0].id);
}

struct TicketRow {
    const char* label;
    const char* system;
    TicketLink::System expected;
};

class LiveAdapterIntakeTicket : public testing::TestWithParam<TicketRow> {};

TEST_P(LiveAdapterIntakeTicket, JiraInAnyCaseElseLinear)
{
    auto request = intake();
    request.tickets = {Wire::TicketLink{GetParam().system, "K-1", "Slow", "Open", "https://t.test/K-1", true}};
    EXPECT_EQ(convert(request).tickets.at(0), (TicketLink{GetParam().expected, "K-1", "Slow", "Open", 0, true}));
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterIntakeTicket,
    testing::Values(TicketRow{"jira", "jira", TicketLink::System::jira},
        TicketRow{"upperJira", "JIRA", TicketLink::System::jira},
        TicketRow{"linear", "linear", TicketLink::System::linear},
        TicketRow{"github", "github", TicketLink::System::linear},
        TicketRow{"jiraWithSpace", "jira ", TicketLink::System::linear}),
    [](const auto& row) { return std::string(row.param.label); });

struct StatusRow {
    const char* label;
    const char* status;
    std::optional<std::string> taskID;
    IntakeStatus expected;
};

class LiveAdapterIntakeStatus : public testing::TestWithParam<StatusRow> {};

TEST_P(LiveAdapterIntakeStatus, StatusFromTextAndTask)
{
    auto request = intake();
    request.status = GetParam().status;
    request.taskId = GetParam().taskID;
    EXPECT_EQ(convert(request).status, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterIntakeStatus,
    testing::Values(StatusRow{"accepted", "accepted", "t7", IntakeStatus::accepted("t7")},
        StatusRow{"clarifying", "clarifying", std::nullopt, IntakeStatus::clarifying()},
        StatusRow{"declined", "declined", std::nullopt, IntakeStatus::declined()},
        StatusRow{"unknownIsNew", "archived", std::nullopt, IntakeStatus::newRequest()}),
    [](const auto& row) { return std::string(row.param.label); });

struct IntakeGoalRow {
    const char* label;
    std::optional<std::string> suggested;
    std::vector<Wire::Goal> goals;
    const char* expected;
};

class LiveAdapterIntakeGoal : public testing::TestWithParam<IntakeGoalRow> {};

TEST_P(LiveAdapterIntakeGoal, SuggestedGoalByIdElseTheFirst)
{
    auto request = intake();
    request.suggestedGoal = GetParam().suggested;
    EXPECT_EQ(convert(request, GetParam().goals).suggestedGoal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterIntakeGoal,
    testing::Values(IntakeGoalRow{"byId", "g2", intakeGoals(), "Billing"}, IntakeGoalRow{"none", std::nullopt, intakeGoals(), "Auth"},
        IntakeGoalRow{"unknownId", "g9", intakeGoals(), "Auth"}, IntakeGoalRow{"nameIsNoId", "Billing", intakeGoals(), "Auth"},
        IntakeGoalRow{"noGoals", "g2", {}, ""}),
    [](const auto& row) { return std::string(row.param.label); });

struct PromptRow {
    const char* label;
    Wire::PromptAdditions additions;
    std::optional<Wire::PromptAdditions> expected;
};

class LiveAdapterPrompts : public testing::TestWithParam<PromptRow> {};

TEST_P(LiveAdapterPrompts, TrimmedOrNoneWhenBlank)
{
    const auto result = LiveAdapter::prompts(GetParam().additions);
    ASSERT_EQ(result.has_value(), GetParam().expected.has_value());
    if (!result)
        return;
    EXPECT_EQ(result->planner, GetParam().expected->planner);
    EXPECT_EQ(result->builder, GetParam().expected->builder);
    EXPECT_EQ(result->reviewer, GetParam().expected->reviewer);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterPrompts,
    testing::Values(PromptRow{"allEmpty", {"", "", ""}, std::nullopt},
        PromptRow{"allBlank", {" \n", "\t", "\r\n "}, std::nullopt},
        PromptRow{"plannerOnly", {" Plan small steps\n", "", " "}, Wire::PromptAdditions{"Plan small steps", "", ""}},
        PromptRow{
            "innerSpaceKept", {"", "Use  tabs", "\u00A0Check\u2003"}, Wire::PromptAdditions{"", "Use  tabs", "Check"}}),
    [](const auto& row) { return std::string(row.param.label); });

} // namespace
