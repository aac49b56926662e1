#include <TarvoZezuzoz/Models/TaskPage/StageTrackRules.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace stagetrackrulestest {

using TS = TaskState;

ZezuzozTask taskIn(TaskState state, std::string id = "T-1")
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.title = "Task " + task.id;
    task.goalID = "g1";
    task.state = state;
    return task;
}

// Each column as "Label", with "*" when reached, "!" when current and the note after ":".
std::vector<std::string> drawn(const std::vector<StageColumn>& columns)
{
    std::vector<std::string> shown;
    for (const auto& column : columns) {
        std::string text(label(column.stage));
        if (column.reached)
            text += "*";
        if (column.current)
            text += "!";
        if (column.note)
            text += ":" + *column.note;
        shown.push_back(text);
    }
    return shown;
}

struct TrackCase {
    const char* name;
    std::function<ZezuzozTask()> task;
    std::vector<std::string> columns;
};

class StageColumns : public ::testing::TestWithParam<TrackCase> {};

TEST_P(StageColumns, ReachedCurrentAndNotes)
{
    EXPECT_EQ(drawn(stageColumns(GetParam().task(), std::nullopt)), GetParam().columns);
}

ZezuzozTask shaped(TaskState state, std::function<void(ZezuzozTask&)> shape)
{
    auto task = taskIn(state);
    shape(task);
    return task;
}

std::vector<PlanStep> steps(int count, std::optional<int> active = std::nullopt)
{
    std::vector<PlanStep> plan(static_cast<std::size_t>(count));
    if (active)
        plan[static_cast<std::size_t>(*active)].progress = PlanStep::Progress::active;
    return plan;
}

INSTANTIATE_TEST_SUITE_P(Cases, StageColumns,
    ::testing::Values(
        TrackCase{"BacklogShowsSevenWithBacklogCurrent", [] { return taskIn(TS::backlog); },
                  {"Drafting*", "Planning*", "Awaiting approval*", "Backlog*!:Not planned", "Building", "Reviewing", "Merged"}},
        TrackCase{"BuildingShowsSix", [] { return taskIn(TS::building); },
                  {"Drafting*", "Planning*", "Awaiting approval*", "Building*!:In progress", "Reviewing", "Merged"}},
        TrackCase{"CancelledAllFaintWithItsEnd", [] { return taskIn(TS::cancelled); },
                  {"Drafting", "Planning", "Awaiting approval", "Building", "Reviewing", "Merged:Cancelled before merge"}},
        TrackCase{"ClosedAllFaintWithItsEnd", [] { return taskIn(TS::closed); },
                  {"Drafting", "Planning", "Awaiting approval", "Building", "Reviewing", "Merged:Closed, nothing to merge"}},
        TrackCase{"MergedAllReachedNow", [] { return taskIn(TS::merged); },
                  {"Drafting*", "Planning*", "Awaiting approval*", "Building*", "Reviewing*", "Merged*!:Now"}},
        TrackCase{"DraftingNow", [] { return taskIn(TS::drafting); },
                  {"Drafting*!:Now", "Planning", "Awaiting approval", "Building", "Reviewing", "Merged"}},
        // A task the factory sent from its draft straight to building never had a plan approved.
        TrackCase{"StagesPassedByAreNotReached", [] { return shaped(TS::reviewing, [](ZezuzozTask& task) {
                      task.stages = {{Wire::TaskState::drafting, std::nullopt, 1, 2, std::nullopt},
                                     {Wire::TaskState::building, std::nullopt, 2, 3, std::nullopt},
                                     {Wire::TaskState::reviewing, std::nullopt, 3, std::nullopt, std::nullopt}};
                  }); },
                  {"Drafting*", "Planning", "Awaiting approval", "Building*", "Reviewing*!:0 of 0 proofs", "Merged"}}),
    [](const auto& info) { return info.param.name; });

struct NoteCase {
    const char* name;
    std::function<ZezuzozTask()> task;
    std::string note;
};

class CurrentNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(CurrentNote, SaysWhereTheStageStands)
{
    EXPECT_EQ(currentStageNote(GetParam().task(), std::nullopt), GetParam().note);
}

// A risk assessment's number of approvals holds over the task's own, as on the approval card.
TEST(CurrentNoteWithRisk, CountsAgainstTheRisksApprovals)
{
    ZezuzozTask task = taskIn(TS::awaitingApproval);
    task.approvalsNeeded = 1;
    EXPECT_EQ(currentStageNote(task, std::nullopt), "0 of 1 approval");
    EXPECT_EQ(currentStageNote(task, 2), "0 of 2 approvals");
    task.approvals = {Agent{}};
    EXPECT_EQ(currentStageNote(task, 2), "1 of 2 approvals");
}

INSTANTIATE_TEST_SUITE_P(Cases, CurrentNote,
    ::testing::Values(
        NoteCase{"PlanningDrafting", [] { return taskIn(TS::planning); }, "Agent is drafting"},
        NoteCase{"PlanningQuestion", [] { return shaped(TS::planning, [](ZezuzozTask& t) { t.question = "Which?"; }); },
                 "Blocked on a question"},
        NoteCase{"Approvals",
                 [] {
                     return shaped(TS::awaitingApproval, [](ZezuzozTask& t) {
                         t.approvals = {Agent{}};
                         t.approvalsNeeded = 2;
                     });
                 },
                 "1 of 2 approvals"},
        NoteCase{"BacklogPlanned",
                 [] {
                     return shaped(TS::backlog, [](ZezuzozTask& t) {
                         t.plan = steps(2);
                         t.planVersion = 3;
                     });
                 },
                 "Plan v3"},
        NoteCase{"BuildingNoneActive", [] { return shaped(TS::building, [](ZezuzozTask& t) { t.plan = steps(5); }); }, "Step 1 of 5"},
        NoteCase{"BuildingThirdActive", [] { return shaped(TS::building, [](ZezuzozTask& t) { t.plan = steps(5, 2); }); },
                 "Step 3 of 5"},
        NoteCase{"ReviewingProofs",
                 [] {
                     return shaped(TS::reviewing, [](ZezuzozTask& t) {
                         t.doneWhen = {DoneCriterion{.status = DoneCriterion::Status::proven},
                                       DoneCriterion{.status = DoneCriterion::Status::proven}, DoneCriterion{}};
                     });
                 },
                 "2 of 3 proofs"},
        NoteCase{"ReviewingRounds",
                 [] {
                     return shaped(TS::reviewing, [](ZezuzozTask& t) {
                         AutoReview review;
                         review.maxRounds = 3;
                         review.rounds = {ReviewRound{.number = 1}, ReviewRound{.number = 2}};
                         t.autoReview = review;
                     });
                 },
                 "Review round 2 of 3"},
        NoteCase{"ReviewingNoRoundsYet",
                 [] {
                     return shaped(TS::reviewing, [](ZezuzozTask& t) {
                         t.autoReview = AutoReview{.maxRounds = 3};
                         t.doneWhen = {DoneCriterion{}};
                     });
                 },
                 "0 of 1 proof"}),
    [](const auto& info) { return info.param.name; });

TEST(StageSymbols, EveryStateHasItsSymbol)
{
    const std::vector<std::pair<TaskState, std::string_view>> expected{
        {TS::drafting, "pencil.line"}, {TS::planning, "list.bullet.indent"}, {TS::awaitingApproval, "hand.raised"},
        {TS::backlog, "tray.full"},    {TS::building, "hammer"},             {TS::reviewing, "eye"},
        {TS::merged, "arrow.triangle.merge"}, {TS::cancelled, "xmark.circle"}, {TS::closed, "checkmark.circle"}};
    for (const auto& [state, symbol] : expected)
        EXPECT_EQ(symbolName(state), symbol) << label(state);
}

TEST(BuildsOnEntries, DependenciesByPlaceThenTheAddButton)
{
    const std::vector<std::string> after{"A-2", "A-2", "A-3"};
    const auto entries = buildsOnEntries(after, true);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].index, 0u);
    EXPECT_EQ(entries[1].index, 1u);
    EXPECT_FALSE(entries[3].index.has_value());
    EXPECT_EQ(buildsOnEntries(after, false).size(), 3u);
    EXPECT_TRUE(buildsOnEntries({}, false).empty());
}

TEST(BuildsOnEdits, RemovingTakesEveryCopy)
{
    EXPECT_EQ(withoutDependency({"A-2", "A-3", "A-2"}, "A-2"), std::vector<std::string>{"A-3"});
    EXPECT_EQ(withoutDependency({"A-3"}, "A-3"), std::vector<std::string>{});
}

struct ChipCase {
    const char* name;
    std::string id;
    DependencyChipLook look;
};

class DependencyChips : public ::testing::TestWithParam<ChipCase> {};

TEST_P(DependencyChips, ToneAndHelpFollowTheDependency)
{
    std::vector<ZezuzozTask> tasks{taskIn(TS::building, "A-2"), taskIn(TS::merged, "A-3"), taskIn(TS::closed, "A-4"),
                                   taskIn(TS::cancelled, "A-5")};
    EXPECT_EQ(dependencyChipLook(GetParam().id, tasks), GetParam().look);
}

using Tone = DependencyChipLook::Tone;
INSTANTIATE_TEST_SUITE_P(Cases, DependencyChips,
    ::testing::Values(ChipCase{"Open", "A-2", {Tone::open, "Task A-2 · it builds once A-2 merges"}},
                      ChipCase{"Merged", "A-3", {Tone::done, "Task A-3 · merged"}},
                      ChipCase{"Closed", "A-4", {Tone::done, "Task A-4 · merged"}},
                      ChipCase{"Cancelled", "A-5", {Tone::cancelled, "Task A-5 · cancelled: take it off so this can build"}},
                      ChipCase{"Unknown", "Z-1", {Tone::open, "Z-1"}}),
    [](const auto& info) { return info.param.name; });

} // namespace stagetrackrulestest
