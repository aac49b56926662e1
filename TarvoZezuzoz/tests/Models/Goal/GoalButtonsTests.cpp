// The follow, scheduled and scout buttons' texts, for every kind of scout run.

#include <TarvoZezuzoz/Models/Goal/GoalButtons.h>

#include <gtest/gtest.h>

namespace goalbuttonstest {
namespace {

Wire::ScoutRun run(Wire::ScoutState state, std::vector<std::string> tasks = {}, std::optional<std::string> error = std::nullopt)
{
    Wire::ScoutRun made;
    made.goal = "g-auth";
    made.state = std::move(state);
    made.tasks = std::move(tasks);
    made.error = std::move(error);
    return made;
}

const std::string scoutDoes = "Find this goal's leftovers still worth doing, and draft plans for them";

struct ScoutCase {
    const char* name;
    std::optional<Wire::ScoutRun> run;
    bool scouting;
    std::optional<GoalButtons::ScoutResult> result;
    std::string help;
};

class ScoutTexts : public ::testing::TestWithParam<ScoutCase> {};

TEST_P(ScoutTexts, FollowTheLastRun)
{
    const ScoutCase& row = GetParam();
    EXPECT_EQ(GoalButtons::isScouting(row.run), row.scouting);
    EXPECT_EQ(GoalButtons::scoutResult(row.run), row.result);
    EXPECT_EQ(GoalButtons::scoutHelp(row.run), row.help);
}

const std::string forty = "0123456789012345678901234567890123456789";
const std::string fortyOne = forty + "X";
// Forty characters as people count them: a flag is two code points and eight bytes.
const std::string fortyWithFlags = "\U0001F1F8\U0001F1EA" + forty.substr(1);
const std::string fortyOneWithFlags = "\U0001F1F8\U0001F1EA" + forty;

INSTANTIATE_TEST_SUITE_P(
    GoalButtons, ScoutTexts,
    ::testing::Values(
        ScoutCase{"noRun", std::nullopt, false, std::nullopt, scoutDoes},
        ScoutCase{"running", run(Wire::ScoutState::running), true, std::nullopt, scoutDoes},
        ScoutCase{"doneNothing", run(Wire::ScoutState::done), false, GoalButtons::ScoutResult{"Nothing left over", false}, scoutDoes},
        ScoutCase{"doneOne", run(Wire::ScoutState::done, {"T-1"}), false, GoalButtons::ScoutResult{"1 plan drafted", false}, scoutDoes},
        ScoutCase{"doneThree", run(Wire::ScoutState::done, {"T-1", "T-2", "T-3"}), false, GoalButtons::ScoutResult{"3 plans drafted", false},
                  scoutDoes},
        ScoutCase{"failedNoError", run(Wire::ScoutState::failed), false, GoalButtons::ScoutResult{"Scout failed", true}, ""},
        ScoutCase{"failedForty", run(Wire::ScoutState::failed, {}, forty), false, GoalButtons::ScoutResult{forty, true}, forty},
        ScoutCase{"failedFortyOne", run(Wire::ScoutState::failed, {}, fortyOne), false,
                  GoalButtons::ScoutResult{forty.substr(0, 39) + "\u2026", true}, fortyOne},
        ScoutCase{"failedFortyWithFlags", run(Wire::ScoutState::failed, {}, fortyWithFlags), false,
                  GoalButtons::ScoutResult{fortyWithFlags, true}, fortyWithFlags},
        ScoutCase{"failedFortyOneWithFlags", run(Wire::ScoutState::failed, {}, fortyOneWithFlags), false,
                  GoalButtons::ScoutResult{"\U0001F1F8\U0001F1EA" + forty.substr(0, 38) + "\u2026", true}, fortyOneWithFlags},
        ScoutCase{"unknownState", run(Wire::ScoutState::fromRaw("queued")), false, std::nullopt, scoutDoes}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(GoalButtons, ScheduledHelpCountsRuns)
{
    struct Case {
        int count;
        const char* help;
    };
    for (const Case row : {Case{0, "0 recurring or scheduled tasks"}, Case{1, "1 recurring or scheduled task"},
                           Case{12, "12 recurring or scheduled tasks"}})
        EXPECT_EQ(GoalButtons::scheduledHelp(row.count), row.help) << row.count;
}

TEST(GoalButtons, FollowHelpSaysWhatAClickDoes)
{
    EXPECT_EQ(GoalButtons::followHelp(true), "Following: in your sidebar. Click to unfollow.");
    EXPECT_EQ(GoalButtons::followHelp(false), "Follow: put this goal in your sidebar");
}

} // namespace
} // namespace goalbuttonstest
