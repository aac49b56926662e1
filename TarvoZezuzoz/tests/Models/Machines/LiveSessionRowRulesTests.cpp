// The rules of one live session row: its title and detail, the status colour and halo, the share
// badge, and how long ago the session started.

#include <TarvoZezuzoz/Models/Machines/LiveSessionRowRules.h>
#include <TarvoZezuzoz/Models/Palette.h>

#include <gtest/gtest.h>

namespace livesessionrowrulestest {

using namespace LiveSessionRowRules;

Wire::LiveSession sessionOf(std::string agent, std::optional<Wire::Activity> activity = std::nullopt)
{
    Wire::LiveSession live;
    live.session.id = "s1";
    live.session.agent = std::move(agent);
    live.session.cwd = "/home/ann/site";
    live.activity = std::move(activity);
    return live;
}

Wire::Activity activityOf(Wire::AgentState state, std::optional<std::string> message = std::nullopt,
                          std::optional<std::string> step = std::nullopt)
{
    Wire::Activity activity;
    activity.state = std::move(state);
    activity.message = std::move(message);
    activity.step = std::move(step);
    return activity;
}

ZezuzozTask taskTitled(std::string title)
{
    ZezuzozTask task;
    task.id = "T-12";
    task.title = std::move(title);
    return task;
}

TEST(LiveSessionRowRules, TitleIsTheTrimmedTaskTitleElseTheAgentsTitle)
{
    const ZezuzozTask padded = taskTitled("  \n Fix the login page\t\n");
    const ZezuzozTask blank = taskTitled(" \n\t ");
    const std::vector<std::tuple<const ZezuzozTask*, std::string, std::string>> rows{
        {&padded, "claude", "Fix the login page"},
        {&blank, "claude", "Claude Code"},
        {nullptr, "codex", "Codex"},
        {nullptr, "shell", "Shell"},
        {nullptr, "gemini", "Gemini"},
    };
    for (const auto& [task, agent, title] : rows)
        EXPECT_EQ(headline(task, sessionOf(agent)).title, title) << agent;
    EXPECT_EQ(taskTitle(&padded), "Fix the login page");
    EXPECT_EQ(taskTitle(&blank), std::nullopt);
    EXPECT_EQ(taskTitle(nullptr), std::nullopt);
}

TEST(LiveSessionRowRules, DetailIsTheMessageThenTheStepThenTheShellThenTheState)
{
    const std::vector<std::pair<Wire::LiveSession, std::string>> rows{
        {sessionOf("claude", activityOf(Wire::AgentState::working, "Running tests", "Step 2")), "Running tests"},
        {sessionOf("claude", activityOf(Wire::AgentState::working, std::nullopt, "Step 2")), "Step 2"},
        {sessionOf("shell", activityOf(Wire::AgentState::working, std::nullopt, "ls")), "ls"},
        {sessionOf("shell", activityOf(Wire::AgentState::waiting)), "Interactive shell"},
        {sessionOf("shell"), "Interactive shell"},
        {sessionOf("claude", activityOf(Wire::AgentState::working)), "Working"},
        {sessionOf("claude", activityOf(Wire::AgentState::waiting)), "Waiting for someone"},
        {sessionOf("claude", activityOf(Wire::AgentState::done)), "Finished its turn"},
        {sessionOf("claude", activityOf(Wire::AgentState::idle)), "Ready"},
        {sessionOf("claude"), "Ready"},
        {sessionOf("claude", activityOf(Wire::AgentState::fromRaw("compacting"))), "Busy"},
    };
    for (const auto& [live, detail] : rows)
        EXPECT_EQ(headline(nullptr, live).detail, detail);
}

TEST(LiveSessionRowRules, StatusColourHaloAndWaitingDetailByState)
{
    const std::vector<std::tuple<Wire::AgentState, ColorPair, bool, bool>> rows{
        {Wire::AgentState::working, Palette::building, true, false},
        {Wire::AgentState::waiting, Palette::awaitingApproval, false, true},
        {Wire::AgentState::done, Palette::merged, false, false},
        {Wire::AgentState::idle, Palette::drafting, false, false},
        {Wire::AgentState::fromRaw("compacting"), Palette::drafting, false, false},
    };
    for (const auto& [state, color, halo, waits] : rows) {
        EXPECT_EQ(statusColor(state), color) << state.rawValue();
        EXPECT_EQ(hasHalo(state), halo) << state.rawValue();
        EXPECT_EQ(detailWaits(state), waits) << state.rawValue();
    }
    EXPECT_EQ(state(sessionOf("claude")), Wire::AgentState::idle);
}

TEST(LiveSessionRowRules, ShareBadges)
{
    EXPECT_EQ(shareBadge({"bob", false, "ann", 0}), "Shared with you");
    EXPECT_EQ(shareBadge({"bob", true, "ann", 0}), "Shared with you \u00B7 can type");
    EXPECT_EQ(shareBadgeTooltip({"bob", true, "ann", 0}), "Shared by @ann");
}

TEST(LiveSessionRowRules, RelativeAges)
{
    constexpr std::uint64_t now = 1'800'000'000'000;
    constexpr std::uint64_t minute = 60'000;
    const std::vector<std::pair<std::uint64_t, std::string>> rows{
        {now, "now"},
        {now - minute + 1, "now"},
        {now + 5 * minute, "now"},
        {now - minute, "1m"},
        {now - 59 * minute, "59m"},
        {now - 60 * minute, "1h"},
        {now - (24 * 60 - 1) * minute, "23h"},
        {now - 24 * 60 * minute, "1d"},
        {now - 9 * 24 * 60 * minute, "9d"},
        {0, "20833d"},
    };
    for (const auto& [moment, text] : rows)
        EXPECT_EQ(relative(moment, now), text) << moment;
}

} // namespace livesessionrowrulestest
