// The order of the queue and of each goal's drafts, and scheduled starts.

#include <TarvoZezuzoz/State/TaskOperations.h>


#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <algorithm>

namespace {

std::vector<TaskRanks::Ranked> ranked(const std::vector<ZezuzozTask>& order, const std::string& moved,
                                      double ZezuzozTask::*rank)
{
    std::vector<TaskRanks::Ranked> others;
    for (const auto& task : order)
        if (task.id != moved)
            others.push_back({task.id, task.*rank});
    return others;
}

std::string draftMoveText(const std::optional<std::string>& before)
{
    if (!before)
        return "Moved it to the bottom of the drafts";
    if (*before == TaskRanks::top)
        return "Moved it to the top of the drafts";
    return "Moved it ahead of " + *before + " in the drafts";
}

} // namespace

std::vector<ZezuzozTask> TaskOperations::queueOrder() const
{
    std::vector<ZezuzozTask> order;
    std::ranges::copy_if(m_taskSource.tasks(), std::back_inserter(order), &ZezuzozTask::queued);
    std::ranges::stable_sort(order, std::less<>(), &ZezuzozTask::queueRank);
    return order;
}

std::vector<TaskRanks::Ranked> TaskOperations::queueRanks(const std::string& moved) const
{
    return ranked(queueOrder(), moved, &ZezuzozTask::queueRank);
}

std::vector<TaskRanks::Ranked> TaskOperations::draftRanks(const std::string& goal, const std::string& moved) const
{
    return ranked(m_moves.composer().draftOrder(goal), moved, &ZezuzozTask::draftRank);
}

void TaskOperations::spreadRanks(const std::vector<TaskRanks::Ranked>& renumbered, double ZezuzozTask::*rank)
{
    if (renumbered.empty())
        return;
    if (m_taskSource.isLive()) {
        for (const auto& entry : renumbered)
            m_client.expect(entry.id, [&](ZezuzozTask& task) { task.*rank = entry.rank; });
        return;
    }
    std::vector<ZezuzozTask> list = m_taskSource.tasks();
    for (auto& task : list) {
        const auto found = std::ranges::find(renumbered, task.id, &TaskRanks::Ranked::id);
        if (found != renumbered.end())
            task.*rank = found->rank;
    }
    m_moves.setTasks(std::move(list));
}

void TaskOperations::rankDraft(const std::string& id, const std::optional<std::string>& before)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "rankDraft");
    if (!found || found->state != TaskState::drafting)
        return;
    const auto placement = TaskRanks::place(draftRanks(found->goalID, id), before);
    const auto change = [rank = placement.rank](ZezuzozTask& task) { task.draftRank = rank; };
    if (m_taskSource.isLive()) {
        if (sendTaskAction(id, change, Wire::ClientMessageTaskRankDraft{id, before}))
            spreadRanks(placement.renumbered, &ZezuzozTask::draftRank);
        return;
    }
    spreadRanks(placement.renumbered, &ZezuzozTask::draftRank);
    const Agent who = m_taskSource.me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        change(task);
        DemoTaskChanges::record(task, who, draftMoveText(before));
    });
}

void TaskOperations::schedule(const std::string& id, Clock::Wall::time_point at)
{
    if (!m_moves.taskForAction(id, "schedule"))
        return;
    const double seconds = std::chrono::duration<double>(at.time_since_epoch()).count();
    const auto milliseconds = Wire::millisecondsSince1970(seconds);
    if (!milliseconds)
        return m_moves.showToast("Pick a start time after 1970", "calendar.badge.exclamationmark", Palette::cancelled);
    if (m_taskSource.isLive()) {
        Wire::ClientMessageTaskQueue message;
        message.id = id;
        message.startAt = *milliseconds;
        m_moves.sendAction(message);
        return;
    }
    const auto now = m_clock.wallNow();
    changeSampleTask(id, [at, now](ZezuzozTask& task) {
        task.startAt = at;
        DemoTaskChanges::joinQueue(task, now);
    });
}

void TaskOperations::unschedule(const std::string& id)
{
    if (!m_moves.taskForAction(id, "unschedule"))
        return;
    if (m_taskSource.isLive()) {
        Wire::ClientMessageTaskQueue message;
        message.id = id;
        message.clearSchedule = true;
        m_moves.sendAction(message);
        return;
    }
    const auto now = m_clock.wallNow();
    changeSampleTask(id, [now](ZezuzozTask& task) {
        task.startAt.reset();
        DemoTaskChanges::joinQueue(task, now);
    });
}
