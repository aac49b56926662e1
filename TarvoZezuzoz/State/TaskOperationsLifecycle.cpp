// Moving a task through its life: start, queue, merge, backlog, retry, and giving it to a person.

#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <algorithm>

namespace {

using Kind = InFlight::Kind;

Wire::ClientMessageTaskQueue queueMessage(const std::string& id, std::optional<std::string> before)
{
    Wire::ClientMessageTaskQueue message;
    message.id = id;
    message.before = std::move(before);
    return message;
}

Wire::ClientMessageTaskQueue startMessage(const std::string& id, bool force)
{
    auto message = queueMessage(id, std::string(TaskRanks::top));
    message.clearSchedule = true;
    if (force)
        message.force = true;
    return message;
}

void sendToBacklogChange(ZezuzozTask& task)
{
    if (task.state != TaskState::drafting && task.state != TaskState::awaitingApproval)
        return;
    task.state = TaskState::backlog;
    task.approvals.clear();
    task.detail = task.plan.empty() ? std::string("Backlog · not planned")
                                    : "Backlog · plan v" + std::to_string(task.planVersion);
}

// A new automatic review round, as the factory starts one when a task in review is retried.
void restartAutoReview(ZezuzozTask& task)
{
    if (!task.autoReview)
        return;
    auto& rounds = task.autoReview->rounds;
    if (!rounds.empty() && rounds.back().verdict == ReviewRound::Verdict::inProgress)
        rounds.pop_back();
    ReviewRound round;
    round.number = static_cast<int>(rounds.size()) + 1;
    round.verdict = ReviewRound::Verdict::inProgress;
    round.when = "now";
    rounds.push_back(std::move(round));
    task.autoReview->maxRounds = std::max(task.autoReview->maxRounds, rounds.back().number);
    task.reviews.clear();
}

void retryChange(ZezuzozTask& task, int approvalsNeeded)
{
    const bool stopped = task.state == TaskState::cancelled || task.state == TaskState::closed;
    if (stopped && !task.pr) {
        if (task.plan.empty())
            task.state = TaskState::planning;
        else if (static_cast<int>(task.approvals.size()) < approvalsNeeded)
            task.state = TaskState::awaitingApproval;
        else
            task.state = TaskState::building;
        return;
    }
    if (stopped) {
        task.state = TaskState::reviewing;
        if (task.pr->state == PullRequest::State::closed)
            task.pr->state = PullRequest::State::open;
    }
    if (task.state == TaskState::reviewing)
        restartAutoReview(task);
}

void ownerChange(ZezuzozTask& task, const Agent& owner)
{
    const Agent previous = task.owner;
    task.owner = owner;
    if (task.hand && task.hand->assignee.github == previous.github)
        task.hand->assignee = owner;
}

} // namespace

// Common roads --------------------------------------------------------------------------------------

bool TaskOperations::sendTaskAction(const std::string& id, const std::function<void(ZezuzozTask&)>& change,
                                    const Wire::ClientMessage& message)
{
    if (!m_taskSource.isConnected()) {
        m_moves.showOfflineToast();
        return false;
    }
    return m_client.act(id, change, message);
}

void TaskOperations::changeSampleTask(const std::string& id, const std::function<void(ZezuzozTask&)>& change)
{
    if (!m_taskSource.isLive())
        m_moves.changeSampleInPlace(id, change);
}

// Starting and queueing -------------------------------------------------------------------------------

void TaskOperations::startNow(const std::string& id)
{
    if (!m_moves.taskForAction(id, "startNow"))
        return;
    if (!m_taskSource.isLive())
        return startSampleNow(id);
    startLive(id, false);
}

void TaskOperations::forceStart(const std::string& id)
{
    if (!m_moves.taskForAction(id, "forceStart"))
        return;
    if (!m_taskSource.isLive())
        return startSampleNow(id);
    startLive(id, true);
}

void TaskOperations::startLive(const std::string& id, bool force)
{
    const auto placement = TaskRanks::place(queueRanks(id), std::string(TaskRanks::top));
    const auto change = [rank = placement.rank](ZezuzozTask& task) {
        task.queueRank = rank;
        task.startAt.reset();
    };
    if (sendTaskAction(id, change, startMessage(id, force)))
        spreadRanks(placement.renumbered, &ZezuzozTask::queueRank);
}

void TaskOperations::startSampleNow(const std::string& id)
{
    const auto order = queueOrder();
    const auto head = std::ranges::find_if(order, [&](const ZezuzozTask& task) { return task.id != id; });
    const std::optional<double> headRank = head == order.end() ? std::nullopt : std::optional(head->queueRank);
    const auto now = m_clock.wallNow();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        task.startAt.reset();
        if (headRank)
            task.queueRank = *headRank - 1;
        DemoTaskChanges::joinQueue(task, now);
    });
}

void TaskOperations::queue(const std::string& id, const std::optional<std::string>& before)
{
    if (!m_moves.taskForAction(id, "queue"))
        return;
    const auto placement = TaskRanks::place(queueRanks(id), before);
    if (m_taskSource.isLive()) {
        const auto change = [rank = placement.rank](ZezuzozTask& task) { task.queueRank = rank; };
        if (sendTaskAction(id, change, queueMessage(id, before)))
            spreadRanks(placement.renumbered, &ZezuzozTask::queueRank);
        return;
    }
    spreadRanks(placement.renumbered, &ZezuzozTask::queueRank);
    const auto now = m_clock.wallNow();
    changeSampleTask(id, [&placement, now](ZezuzozTask& task) {
        task.queueRank = placement.rank;
        DemoTaskChanges::joinQueue(task, now);
    });
}

// Merging ----------------------------------------------------------------------------------------------

void TaskOperations::merge(const std::string& id, bool byZezuzoz)
{
    if (!m_moves.taskForAction(id, "merge"))
        return;
    if (m_taskSource.isLive()) {
        if (byZezuzoz)
            return;
        if (!m_taskSource.isConnected())
            return m_moves.showOfflineToast();
        // A merge that did not go out is not under way: its mark ends at once rather than
        // blocking the next press for the watchdog's whole time.
        if (m_moves.beginInFlight(id, Kind::merge) && !m_client.send(Wire::ClientMessageTaskMerge{id}))
            m_moves.endInFlight(id);
        return;
    }
    if (byZezuzoz)
        return mergeInMockup(id, true);
    changeSampleTask(id, [](ZezuzozTask& task) { task.mergeAt.reset(); });
    if (!m_moves.afterDemoDelay(id, Kind::merge, [this, id] { mergeInMockup(id, false); }))
        mergeInMockup(id, false);
}

bool TaskOperations::isMerging(const ZezuzozTask& task, Clock::Wall::time_point now) const
{
    if (task.state == TaskState::reviewing && task.liveLog == "Merging…")
        return true;
    if (m_autoMerging.contains(task.id) || m_moves.isInFlight(task.id, Kind::merge))
        return true;
    return task.state == TaskState::reviewing && !task.hand && task.mergeAt && *task.mergeAt <= now;
}

// Backlog and retry ---------------------------------------------------------------------------------------

void TaskOperations::sendToBacklog(const std::string& id)
{
    if (!m_moves.taskForAction(id, "sendToBacklog"))
        return;
    const auto toast = [this, &id] {
        m_moves.showToast("Sent " + id + " to the backlog", "tray.full", Palette::backlog);
    };
    if (m_taskSource.isLive()) {
        if (sendTaskAction(id, sendToBacklogChange, Wire::ClientMessageTaskBacklog{id}))
            toast();
        return;
    }
    const Agent who = m_taskSource.me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        sendToBacklogChange(task);
        DemoTaskChanges::record(task, who, "Sent it to the backlog");
    });
    toast();
}

void TaskOperations::retry(const std::string& id)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "retry");
    if (!found)
        return;
    if (m_taskSource.isLive()) {
        m_moves.sendAction(Wire::ClientMessageTaskRetry{id});
        return;
    }
    const auto assessment = risk(*found);
    const int needed = assessment ? assessment->approvals : found->approvalsNeeded;
    changeSampleTask(id, [needed](ZezuzozTask& task) { retryChange(task, needed); });
}

// Ownership ------------------------------------------------------------------------------------------------

void TaskOperations::assign(const std::string& id, const std::string& login)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "assign");
    if (!found || found->owner.github == login)
        return;
    const auto people = ZezuzozData::people(m_liveData);
    const auto known = std::ranges::find(people, std::optional(login), &Agent::github);
    const Agent owner = known != people.end()
                          ? *known
                          : LiveAdapter::person(login, m_taskSource.isLive() ? m_client.feed().members() : std::vector<Wire::Member>{});
    const bool takingIt = m_taskSource.me().github == login;
    const auto change = [owner](ZezuzozTask& task) { ownerChange(task, owner); };
    if (m_taskSource.isLive()) {
        if (!sendTaskAction(id, change, Wire::ClientMessageTaskAssign{id, login}))
            return;
    } else {
        changeSampleTask(id, [&](ZezuzozTask& task) {
            change(task);
            DemoTaskChanges::record(task, m_taskSource.me(), takingIt ? "Took it over" : "Assigned it to @" + login);
        });
    }
    m_moves.showToast(takingIt ? "You took over " + id : "Gave " + id + " to " + owner.firstName(),
        "person.crop.circle.badge.checkmark", Palette::accent);
}

bool TaskOperations::canReassign(const std::string& id) const
{
    const ZezuzozTask* found = m_taskSource.task(id);
    if (!found)
        return false;
    if (!m_taskSource.isLive() || isSameMember(found->owner, m_taskSource.me()))
        return true;
    return m_client.isAdmin();
}

std::optional<std::string> TaskOperations::branch(const std::string& id) const
{
    const ZezuzozTask* found = m_taskSource.task(id);
    if (!found)
        return std::nullopt;
    if (found->gitBranch)
        return found->gitBranch;
    if (found->pr && found->pr->branch)
        return found->pr->branch;
    if (m_taskSource.isLive())
        return std::nullopt;
    return found->mockBranch();
}
