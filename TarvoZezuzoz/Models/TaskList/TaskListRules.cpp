#include <TarvoZezuzoz/Models/TaskList/TaskListRules.h>

#include <algorithm>

namespace TaskListRules {

bool isCompact(double windowWidth, double sidebarSpace, bool panelVisible)
{
    const double panel = panelVisible && windowWidth >= panelDockedFrom ? panelWidth : 0;
    return windowWidth - sidebarSpace - panel < compactBelow;
}

// One pass over the states per group, as the list is small next to its drawing.
std::vector<Group> groups(const std::vector<TaskState>& states)
{
    std::vector<Group> result;
    for (const TaskState state : allTaskStates) {
        Group group{state, {}};
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i] == state)
                group.members.push_back(i);
        if (!group.members.empty())
            result.push_back(std::move(group));
    }
    return result;
}

std::vector<Entry> entries(const std::vector<Group>& groups, const std::set<TaskState>& folded)
{
    std::vector<Entry> result;
    for (const Group& group : groups) {
        result.push_back(Entry::header(group.state, group.members.size()));
        if (folded.contains(group.state))
            continue;
        for (const std::size_t position : group.members)
            result.push_back(Entry::row(group.state, position));
    }
    return result;
}

std::set<TaskState> toggled(std::set<TaskState> folded, TaskState state)
{
    if (!folded.erase(state))
        folded.insert(state);
    return folded;
}

std::vector<std::string> keyboardOrder(const std::vector<std::string>& ids, const std::vector<TaskState>& states,
                                       const std::set<TaskState>& folded)
{
    std::vector<std::string> order;
    for (const Entry& entry : entries(groups(states), folded))
        if (entry.kind == Entry::Kind::row && entry.value < ids.size())
            order.push_back(ids[entry.value]);
    return order;
}

Badges badges(const ZezuzozTask& task, ZezuzozTask::TimePoint now)
{
    Badges result;
    if (task.hand)
        result.waiting = Badges::Waiting::hand;
    else if (task.needsYou)
        result.waiting = Badges::Waiting::you;
    if (task.startAt && *task.startAt > now)
        result.startsAt = task.startAt;
    return result;
}

std::string ownerLabel(const Agent& owner, const Agent& me)
{
    return isSameMember(owner, me) ? std::string("You") : owner.firstName();
}

Columns columns(bool compact, bool showGoal)
{
    if (compact)
        return {110, false, 150, 40, false};
    return {160, showGoal, 240, 150, true};
}

int progressWidth(int column, int content, int spare)
{
    return column + std::clamp(content - column, 0, std::max(0, spare));
}

bool isSelected(bool showInspector, const std::string& selectedTask, const std::string& id)
{
    return showInspector && selectedTask == id;
}

} // namespace TaskListRules
