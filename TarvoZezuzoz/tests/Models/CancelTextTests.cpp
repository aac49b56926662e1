// The message of the cancel confirmation: what cancelling stops, in a fixed order, joined as a
// sentence, then that the branch stays.

#include <TarvoZezuzoz/Models/CancelText.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <gtest/gtest.h>

namespace {

using PR = PullRequest::State;

constexpr const char* closing = "Its branch stays, and you can pick it back up with Retry.";

struct CancelTextCase {
    const char* name;
    TaskState state;
    std::optional<std::string> workerRole;
    bool liveLog;
    std::optional<std::pair<int, PR>> pr;
    bool question;
    bool hand;
    std::string expected;
};

ZezuzozTask cancelTextTask(const CancelTextCase& row)
{
    ZezuzozTask task;
    task.id = "ATL-1";
    task.state = row.state;
    if (row.workerRole)
        task.worker = ZezuzozTask::Worker{.role = *row.workerRole, .agent = "claude"};
    if (row.liveLog)
        task.liveLog = "compiling";
    if (row.pr)
        task.pr = PullRequest{.number = row.pr->first, .state = row.pr->second};
    if (row.question)
        task.question = "Which port?";
    if (row.hand)
        task.hand = HandRaise{};
    return task;
}

std::string stopping(const std::string& things)
{
    return "This stops " + things + ". " + closing;
}

TEST(CancelText, NamesWhatCancellingStopsInOrder)
{
    const std::vector<CancelTextCase> cases = {
        {"NothingRunning", TaskState::backlog, {}, false, {}, false, false, closing},
        {"BuilderWithOpenPR", TaskState::building, "builder", false, std::pair{42, PR::open}, false, false,
         stopping("its running builder session and its open PR #42")},
        {"ReviewWithDraftPRAndQuestion", TaskState::reviewing, {}, false, std::pair{7, PR::draft}, true, false,
         stopping("its open PR #7, the pending review and the open question to you")},
        {"MergedPRSuppressesTheReview", TaskState::reviewing, {}, false, std::pair{5, PR::merged}, false, true,
         stopping("the open question to you")},
        {"ClosedPRKeepsTheReview", TaskState::reviewing, {}, false, std::pair{5, PR::closed}, false, false,
         stopping("the pending review")},
        {"ApprovalWithLiveLog", TaskState::awaitingApproval, {}, true, {}, false, false,
         stopping("its running session and the pending plan approval")},
        {"PlannerSessionOnce", TaskState::planning, "planner", false, {}, false, false, stopping("its running planner session")},
        {"PlanningWithoutWorker", TaskState::planning, {}, false, {}, false, false, stopping("its running session")},
        {"AllFour", TaskState::reviewing, "reviewer", false, std::pair{3, PR::open}, true, false,
         stopping("its running reviewer session, its open PR #3, the pending review and the open question to you")},
        {"QuestionAndHandOnce", TaskState::drafting, {}, false, {}, true, true, stopping("the open question to you")},
        {"LargeNumberWithoutGrouping", TaskState::building, {}, false, std::pair{123456, PR::open}, false, false,
         stopping("its running session and its open PR #123456")},
        {"MergedTaskWithLiveLog", TaskState::merged, {}, true, {}, false, false, stopping("its running session")},
        {"CancelledNoWaitingStep", TaskState::cancelled, {}, false, {}, false, false, closing},
        {"ClosedNoWaitingStep", TaskState::closed, {}, false, std::pair{9, PR::closed}, false, false, closing},
        {"BacklogWithWorkerOnly", TaskState::backlog, "builder", false, {}, false, false, stopping("its running builder session")},
        {"DraftingWithMergedPR", TaskState::drafting, {}, false, std::pair{2, PR::merged}, false, false, closing},
    };
    for (const CancelTextCase& row : cases)
        EXPECT_EQ(CancelText::stops(cancelTextTask(row)), row.expected) << row.name;
}

} // namespace
