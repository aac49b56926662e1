#include <TarvoZezuzoz/Models/HandOff.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

class Edits : public TaskActionFixture {};

// Live road ----------------------------------------------------------------------------------------

struct EditRow {
    const char* name;
    std::function<void(AppState&)> act;
    std::string message;
    std::string toast;
};

class EditsSend : public TaskActionFixture, public ::testing::WithParamInterface<EditRow> {};

TEST_P(EditsSend, OnlyTheChangedField)
{
    auto first = livetest::snapshot();
    first.tasks[0].effort = "Onboarding";
    first.tasks[0].after = {"t2"};
    goLiveWith(first);
    GetParam().act(state());
    EXPECT_EQ(sentOne(), parsed(GetParam().message));
    EXPECT_EQ(toastText(), GetParam().toast);
}

INSTANTIATE_TEST_SUITE_P(Live, EditsSend,
    ::testing::Values(
        EditRow{"Cancel", [](AppState& s) { s.operations().cancel("t1"); }, R"({"type":"task.cancel","id":"t1"})", ""},
        EditRow{"RenameTrimmed", [](AppState& s) { s.operations().rename("t1", "  New name\n"); },
                R"({"type":"task.edit","id":"t1","title":"New name"})", "Renamed t1"},
        EditRow{"EffortOut", [](AppState& s) { s.operations().setEffort("t1", std::nullopt); },
                R"({"type":"task.edit","id":"t1","effort":""})", "Took t1 out of Onboarding"},
        EditRow{"EffortNormalised", [](AppState& s) { s.operations().setEffort("t1", "  Q3   launch "); },
                R"({"type":"task.edit","id":"t1","effort":"Q3 launch"})", "Put t1 in Q3 launch"},
        EditRow{"AfterEmptied", [](AppState& s) { s.operations().setAfter("t1", {}); },
                R"({"type":"task.edit","id":"t1","after":[]})", "t1 no longer waits on t2"},
        EditRow{"AfterAdded", [](AppState& s) { s.operations().setAfter("t1", {"t2", "t9"}); },
                R"({"type":"task.edit","id":"t1","after":["t2","t9"]})", "t1 now builds after t9"},
        EditRow{"AgentWithModel", [](AppState& s) { s.operations().setAgent("t1", "claude", " opus-4.1 "); },
                R"({"type":"task.edit","id":"t1","agent":"claude","model":"opus-4.1"})", "t1: Claude Code · opus-4.1"},
        EditRow{"AgentDefaultModel", [](AppState& s) { s.operations().setAgent("t1", "codex", std::nullopt); },
                R"({"type":"task.edit","id":"t1","agent":"codex","model":""})", "t1: Codex · default model"},
        EditRow{"Reviewers", [](AppState& s) { s.operations().requestReviewers("t1", {"mira"}, {"old"}); },
                R"({"type":"task.requestReviewers","id":"t1","add":["mira"],"remove":["old"]})", ""}),
    [](const auto& info) { return info.param.name; });

class EditsSkip : public TaskActionFixture, public ::testing::WithParamInterface<EditRow> {};

TEST_P(EditsSkip, SendNothingAndSayNothing)
{
    auto first = livetest::snapshot();
    first.tasks[0].title = "Same";
    first.tasks[0].agent = "claude";
    goLiveWith(first);
    GetParam().act(state());
    EXPECT_TRUE(sentSinceLast().empty());
    EXPECT_EQ(toastText(), GetParam().toast);
}

INSTANTIATE_TEST_SUITE_P(Live, EditsSkip,
    ::testing::Values(EditRow{"BlankTitle", [](AppState& s) { s.operations().rename("t1", " \n "); }, "", ""},
                      EditRow{"SameTitle", [](AppState& s) { s.operations().rename("t1", "Same "); }, "", ""},
                      EditRow{"NoEffortToTakeOut", [](AppState& s) { s.operations().setEffort("t1", "   "); }, "", ""},
                      EditRow{"SameAgentNoModel", [](AppState& s) { s.operations().setAgent("t1", "claude", "  "); }, "", ""},
                      EditRow{"NoReviewers", [](AppState& s) { s.operations().requestReviewers("t1", {}, {}); }, "", ""},
                      EditRow{"UnknownTask", [](AppState& s) { s.operations().rename("nope", "Title"); }, "", ""},
                      EditRow{"UnsafeModelName", [](AppState& s) { s.operations().setAgent("t1", "claude", "opus; rm -rf ~"); }, "",
                              std::string(HandOff::modelNameRule)}),
    [](const auto& info) { return info.param.name; });

// The socket reports a frame it took but could not send in the next pass of the event loop, and the
// change is undone then: a live edit's toast waits for that pass and stays away when the edit is gone.
class EditsToastOnceSent : public TaskActionFixture, public ::testing::WithParamInterface<EditRow> {};

TEST_P(EditsToastOnceSent, NotBeforeTheNextPassNorWhenTheEditIsGone)
{
    auto first = livetest::snapshot();
    first.tasks[0].after = {"t2"};
    goLiveWith(first);
    GetParam().act(state());
    EXPECT_EQ(toastText(), "") << "the frame was only handed to the socket";
    client().signOut();
    QCoreApplication::processEvents();
    EXPECT_EQ(toastText(), "") << "the edited task is no longer shown";
}

INSTANTIATE_TEST_SUITE_P(Live, EditsToastOnceSent,
    ::testing::Values(
        EditRow{"Agent", [](AppState& s) { s.operations().setAgent("t1", "codex", "gpt-5"); }, "", ""},
        EditRow{"After", [](AppState& s) { s.operations().setAfter("t1", {"t2", "t9"}); }, "", ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(Edits, OfflineEditsChangeNothingAndSayOffline)
{
    auto first = livetest::snapshot();
    first.tasks[0].agent = "claude";
    goLiveWith(first);
    dropConnection();
    state().operations().setEffort("t1", "Launch week");
    EXPECT_EQ(toastText(), "You're offline: not sent");
    EXPECT_FALSE(state().taskSource().task("t1")->effort);
    state().setToast(std::nullopt);
    state().operations().setAgent("t1", "codex", std::nullopt);
    EXPECT_EQ(toastText(), "You're offline: not sent");
    EXPECT_EQ(state().taskSource().task("t1")->builder, "claude");
}

// Demo road ---------------------------------------------------------------------------------------------

TEST_F(Edits, DemoCancelClosesOpenPullRequestsOnly)
{
    auto open = sampleTask("A-1", TaskState::reviewing);
    open.pr = PullRequest{.number = 1, .state = PullRequest::State::open};
    open.autoReview = AutoReview{};
    open.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::passed}, ReviewRound{2, ReviewRound::Verdict::inProgress}};
    auto merged = sampleTask("A-2", TaskState::reviewing);
    merged.pr = PullRequest{.number = 2, .state = PullRequest::State::merged};
    useTasks({open, merged});
    state().operations().cancel("A-1");
    state().operations().cancel("A-2");
    EXPECT_EQ(taskNamed("A-1").state, TaskState::cancelled);
    EXPECT_EQ(taskNamed("A-1").pr->state, PullRequest::State::closed);
    EXPECT_EQ(taskNamed("A-1").autoReview->rounds.size(), 1u);
    EXPECT_EQ(taskNamed("A-2").pr->state, PullRequest::State::merged);
    EXPECT_TRUE(taskNamed("A-1").activity.empty());
}

struct DemoEditRow {
    const char* name;
    std::function<void(AppState&)> act;
    std::string activity;
    std::string toast;
};

class DemoEdits : public TaskActionFixture, public ::testing::WithParamInterface<DemoEditRow> {};

TEST_P(DemoEdits, RecordWhatChanged)
{
    auto task = sampleTask("A-1", TaskState::building);
    task.effort = "Old effort";
    task.after = {"A-7", "A-8"};
    useTasks({task});
    GetParam().act(state());
    EXPECT_EQ(taskNamed("A-1").activity.front().text, GetParam().activity);
    EXPECT_EQ(taskNamed("A-1").activity.front().who, ZezuzozData::me().name);
    EXPECT_EQ(toastText(), GetParam().toast);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoEdits,
    ::testing::Values(
        DemoEditRow{"Rename", [](AppState& s) { s.operations().rename("A-1", "Better"); }, "Renamed it to Better", "Renamed A-1"},
        DemoEditRow{"EffortIn", [](AppState& s) { s.operations().setEffort("A-1", "New  effort"); }, "Put it in effort New effort",
                    "Put A-1 in New effort"},
        DemoEditRow{"EffortOut", [](AppState& s) { s.operations().setEffort("A-1", ""); }, "Took it out of effort Old effort",
                    "Took A-1 out of Old effort"},
        DemoEditRow{"AfterCleared", [](AppState& s) { s.operations().setAfter("A-1", {}); }, "No longer waits on other tasks",
                    "A-1 no longer waits on A-7, A-8"},
        DemoEditRow{"AfterReordered", [](AppState& s) { s.operations().setAfter("A-1", {"A-8", "A-7"}); }, "Now waits on A-8, A-7",
                    "A-1 no longer waits on "},
        DemoEditRow{"ModelOnly", [](AppState& s) { s.operations().setAgent("A-1", "claude", "sonnet"); }, "Set its model to sonnet",
                    "A-1: Claude Code · sonnet"},
        DemoEditRow{"SwitchAgent", [](AppState& s) { s.operations().setAgent("A-1", "codex", "gpt-5"); }, "Switched it to codex · gpt-5",
                    "A-1: Codex · gpt-5"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Edits, DemoReviewRequestsNeverDoubleAPersonButRecordEachAsk)
{
    auto task = sampleTask("A-1", TaskState::reviewing);
    task.requested = {ZezuzozData::oskar()};
    useTasks({task});
    state().operations().requestReviewers("A-1", {"oskarv", "ldorvan"}, {});
    const auto& requested = taskNamed("A-1").requested;
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_EQ(requested[1].name, ZezuzozData::me().name);
    EXPECT_EQ(taskNamed("A-1").activity[0].text, "Requested a review from @ldorvan");
    EXPECT_EQ(taskNamed("A-1").activity[1].text, "Requested a review from @oskarv");
    EXPECT_TRUE(taskNamed("A-1").needsYou);
    EXPECT_EQ(taskNamed("A-1").detail, "Your review is requested");
    state().operations().requestReviewers("A-1", {}, {"oskarv"});
    EXPECT_EQ(taskNamed("A-1").requested.size(), 1u);
}

TEST_F(Edits, BlockedListsWaitingTasksInTheOrderPeopleReadIds)
{
    auto waiting = [](std::string id) {
        auto task = sampleTask(std::move(id), TaskState::planning);
        task.after = {"A-1"};
        return task;
    };
    useTasks({sampleTask("A-1", TaskState::building), waiting("a-10"), waiting("A-2"), waiting("A-002b"),
              sampleTask("A-3", TaskState::planning)});
    std::vector<std::string> ids;
    for (const auto& task : state().operations().blocked("A-1"))
        ids.push_back(task.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"A-2", "A-002b", "a-10"}));
    EXPECT_TRUE(state().operations().blocked("A-3").empty());
}

TEST_F(Edits, MergeHoldsAreTheFactorysOnly)
{
    EXPECT_FALSE(state().operations().mergeHold(sampleTask("A-1", TaskState::reviewing)));
    goLiveWith();
    auto task = sampleTask("A-1", TaskState::reviewing, "No such goal");
    EXPECT_FALSE(state().operations().mergeHold(task));
}

} // namespace
} // namespace statetest
