#include <TarvoZezuzoz/Models/Machines/MachinesScreenRules.h>

#include <algorithm>

namespace MachinesScreenRules {

bool isNarrow(double windowWidth, double sidebarSpace, bool taskPanelVisible)
{
    const double panel = taskPanelVisible && windowWidth >= panelFromWindow ? panelWidth : 0;
    return windowWidth - sidebarSpace - panel < narrowBelow;
}

int sidePadding(bool narrow)
{
    return narrow ? 24 : 40;
}

int cardColumns(bool narrow)
{
    return narrow ? 1 : 2;
}

std::string subtitle(std::string_view org)
{
    std::string text = "The machines enrolled in ";
    text += org.empty() ? std::string_view("this factory") : org;
    text += ". Sessions run in tmux on each machine and stream here; open one to watch or type into it.";
    return text;
}

bool endedUnexpectedly(const Wire::EndCause& cause)
{
    return cause != Wire::EndCause::exited && cause != Wire::EndCause::killed;
}

Stats stats(const std::vector<Wire::Machine>& machines, const std::vector<Wire::EndCause>& endCauses)
{
    Stats counted;
    counted.machines = static_cast<int>(machines.size());
    for (const Wire::Machine& machine : machines) {
        if (!machine.online)
            continue;
        ++counted.online;
        counted.sessions += static_cast<int>(machine.sessions.size());
        counted.waiting += static_cast<int>(std::ranges::count_if(machine.sessions, [](const Wire::LiveSession& live) {
            return live.activity && live.activity->state == Wire::AgentState::waiting;
        }));
    }
    counted.unexpected = static_cast<int>(std::ranges::count_if(endCauses, endedUnexpectedly));
    return counted;
}

std::vector<StatPill> statPills(const Stats& stats)
{
    std::vector<StatPill> pills;
    pills.push_back({std::to_string(stats.online) + "/" + std::to_string(stats.machines), "online", StatTone::online});
    pills.push_back({std::to_string(stats.sessions), stats.sessions == 1 ? "session" : "sessions", StatTone::sessions});
    if (stats.waiting >= 1)
        pills.push_back({std::to_string(stats.waiting), "waiting on someone", StatTone::waiting});
    if (stats.unexpected >= 1)
        pills.push_back({std::to_string(stats.unexpected), "ended unexpectedly", StatTone::unexpected});
    return pills;
}

std::vector<const Wire::Task*> waitingQueue(const std::vector<const Wire::Task*>& tasks)
{
    std::vector<const Wire::Task*> queue;
    for (const Wire::Task* task : tasks)
        if (task && !task->worker && task->waiting)
            queue.push_back(task);
    std::ranges::stable_sort(queue, {}, [](const Wire::Task* task) { return task->updatedAt; });
    return queue;
}

std::string queueTitle(std::size_t count)
{
    return "Waiting for a slot \u00B7 " + std::to_string(count);
}

bool offersRunNow(const Wire::Task& task)
{
    const bool startable = task.state == Wire::TaskState::planning || task.state == Wire::TaskState::building;
    return startable && task.waiting && task.waiting->find("free slot") != std::string::npos;
}

std::optional<std::string> newSession(const Wire::Machine& machine, const std::set<std::string>& known)
{
    for (const Wire::LiveSession& live : machine.sessions)
        if (!known.contains(live.session.id))
            return live.session.id;
    return std::nullopt;
}

std::set<std::string> sessionIDs(const Wire::Machine& machine)
{
    std::set<std::string> ids;
    for (const Wire::LiveSession& live : machine.sessions)
        ids.insert(live.session.id);
    return ids;
}

std::optional<SessionRef> firstSession(const std::vector<Wire::Machine>& machines)
{
    for (const Wire::Machine& machine : machines)
        if (!machine.sessions.empty())
            return SessionRef{machine.id, machine.sessions.front().session.id};
    return std::nullopt;
}

bool opensFirstSession(const std::optional<std::string>& value)
{
    return value == "first";
}

} // namespace MachinesScreenRules
