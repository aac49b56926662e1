// Approving a change, asking the automatic reviewer for another round, answering a raised hand and
// waiving a check that did not run. In demo mode a second sample reviewer follows an approval.

#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/CountText.h>
#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/Palette.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <algorithm>

namespace {

// The teammate who plays the second reviewer in demo mode.
const Agent& sampleReviewer()
{
    return ZezuzozData::oskar();
}

bool isReviewProblem(HandRaise::Reason reason)
{
    return reason == HandRaise::Reason::reviewLoop || reason == HandRaise::Reason::proofBurden;
}

} // namespace

void TaskOperations::approveChanges(const std::string& id)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "approveChanges");
    if (!found)
        return;
    if (!mergeGate(*found).autoReviewReady)
        return m_moves.showToast("Wait for the automatic review to pass first", "hourglass", Palette::textMuted);
    if (m_taskSource.isLive()) {
        if (!m_taskSource.isConnected())
            return m_moves.showOfflineToast();
        if (m_moves.beginInFlight(id, InFlight::Kind::approveChanges) && !m_client.send(Wire::ClientMessageTaskApproveChanges{id}))
            m_moves.endInFlight(id);
        return;
    }
    if (!m_moves.afterDemoDelay(id, InFlight::Kind::approveChanges, [this, id] { approveChangesInMockup(id); }))
        approveChangesInMockup(id);
}

void TaskOperations::approveChangesInMockup(const std::string& id)
{
    const Agent approver = m_taskSource.me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        if (includesMember(task.reviews, approver))
            return;
        task.reviews.push_back(approver);
        DemoTaskChanges::record(task, approver, "Approved the changes");
    });
    const ZezuzozTask* found = m_taskSource.task(id);
    if (!found)
        return;
    const MergeGate gate = mergeGate(*found);
    m_moves.showToast("You approved the changes on " + id + " · " + partText(found->reviews.size(), std::size_t(gate.reviewsNeeded), "review", "reviews"),
        "checkmark.circle.fill", Palette::accent);
    if (!gate.reviewsReady)
        m_clock.after(secondReviewerDelay, this, [this, id] { playSecondReviewer(id); });
    sweepForAutoMerge();
}

void TaskOperations::playSecondReviewer(const std::string& id)
{
    const ZezuzozTask* found = m_taskSource.task(id);
    if (m_taskSource.isLive() || !found || found->state != TaskState::reviewing || includesMember(found->reviews, sampleReviewer()) ||
        mergeGate(*found).reviewsReady)
        return;
    const Agent& reviewer = sampleReviewer();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        task.reviews.push_back(reviewer);
        DemoTaskChanges::record(task, reviewer.firstName(), "Approved the changes");
    });
    m_moves.showToast(reviewer.firstName() + " approved the changes on " + id, "person.fill.checkmark", reviewer.color);
    sweepForAutoMerge();
}

bool TaskOperations::requestReview(const std::string& id, const std::string& focus)
{
    const std::string trimmed = Wire::trimWhitespace(focus);
    if (trimmed.empty() || !m_moves.taskForAction(id, "requestReview"))
        return false;
    if (m_taskSource.isLive())
        return m_moves.sendAction(Wire::ClientMessageTaskRequestReview{id, trimmed});
    const Agent asker = m_taskSource.me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        if (!task.autoReview)
            return;
        auto& review = *task.autoReview;
        if (!review.rounds.empty() && review.rounds.back().verdict == ReviewRound::Verdict::inProgress)
            return;
        const int count = static_cast<int>(review.rounds.size());
        if (count >= review.maxRounds)
            review.maxRounds = count + 1;
        review.rounds.push_back(ReviewRound{count + 1, ReviewRound::Verdict::inProgress, 0, "now", std::nullopt, trimmed, asker});
        DemoTaskChanges::record(task, asker, "Asked for a review: " + trimmed);
    });
    m_moves.showToast("Asked for another review round on " + id, "eye.fill", Palette::accent);
    return true;
}

bool TaskOperations::resolveHand(const std::string& id, std::optional<std::size_t> option, const std::string& note)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "resolveHand");
    if (!found)
        return false;
    if (m_taskSource.isLive()) {
        // The factory takes the option's title; which option it is comes from its position in the
        // factory's own record of the hand.
        const Wire::Task* record = m_client.feed().task(id);
        if (!record || (option && (!record->hand || *option >= record->hand->options.size())))
            return false;
        const auto title = option ? std::optional(record->hand->options[*option].title) : std::nullopt;
        return m_moves.sendAction(Wire::answerHand(*record, title, note));
    }
    if (!found->hand || (option && *option >= found->hand->options.size()))
        return false;
    const auto title = option ? std::optional(found->hand->options[*option].title) : std::nullopt;
    const std::string answer = title.value_or(note);
    const bool reviewProblem = isReviewProblem(found->hand->reason);
    const Agent asker = m_taskSource.me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        const std::string agent = task.agent ? task.agent->name : std::string("Agent");
        task.hand.reset();
        task.needsYou = false;
        task.updated = "now";
        DemoTaskChanges::record(task, asker, "Answered: " + answer);
        if (!note.empty() && option)
            task.comments.push_back(Comment{asker, note, "now"});
        if (task.state == TaskState::planning) {
            task.question.reset();
            task.detail = "Drafting plan";
            task.liveLog = "Planning with your answer: " + answer;
        } else {
            task.state = TaskState::building;
            task.detail = "Applying your call";
            task.progress = 0.1;
            task.liveLog = "Applying: " + answer;
            if (reviewProblem && task.autoReview)
                task.autoReview->maxRounds = static_cast<int>(task.autoReview->rounds.size()) + 3;
        }
        DemoTaskChanges::record(task, agent, "Picked it back up");
    });
    const ZezuzozTask* after = m_taskSource.task(id);
    const std::string agent = after && after->agent ? after->agent->name : std::string("Agent");
    m_moves.showToast(agent + " is back on " + id, "hand.thumbsup.fill", Palette::building);
    return true;
}

bool TaskOperations::waiveCheck(const std::string& id, const std::string& command, const std::string& note)
{
    if (!m_moves.taskForAction(id, "waiveCheck"))
        return false;
    if (m_taskSource.isLive())
        return m_moves.sendAction(Wire::ClientMessageTaskWaiveCheck{id, command, note});
    changeSampleTask(id, [&](ZezuzozTask& task) {
        const auto open = std::ranges::find_if(task.checksNotRun, [&](const Wire::TaskNotRun& entry) {
            return entry.command == command && entry.status == Wire::NotRunStatus::open;
        });
        if (open == task.checksNotRun.end())
            return;
        open->status = Wire::NotRunStatus::waived;
        open->note = note;
        open->by = "you";
    });
    return true;
}
