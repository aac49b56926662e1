#include <TarvoZezuzoz/Models/Goal/GoalHeader.h>

#include <TarvoZezuzoz/Models/CountText.h>

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace GoalHeader {

bool isOverdue(const Goal& goal)
{
    return goal.dueOffset && *goal.dueOffset <= lastOverdueDay;
}

std::optional<DueText> dueText(const Goal& goal, const std::optional<std::string>& dueLabel)
{
    if (!goal.dueOffset || !dueLabel)
        return std::nullopt;
    const bool overdue = isOverdue(goal);
    std::string text = "Due " + *dueLabel;
    if (overdue)
        text += " \u00B7 overdue";
    return DueText{std::move(text), overdue};
}

std::optional<std::string> teamText(const Goal& goal)
{
    if (!goal.team)
        return std::nullopt;
    return "@" + *goal.team;
}

std::optional<std::string> leadText(const Agent& lead, const Agent& me)
{
    if (lead.name.empty())
        return std::nullopt;
    return isSameMember(lead, me) ? std::string("You") : lead.firstName();
}

std::vector<Agent> contributors(const std::vector<Agent>& people, const TaskRefs& tasks)
{
    // The same member is the same non-empty handle, as `isSameMember` has it.
    std::unordered_set<std::string_view> owners;
    for (const ZezuzozTask& task : tasks)
        if (task.owner.github && !task.owner.github->empty())
            owners.insert(*task.owner.github);
    std::vector<Agent> shown;
    std::ranges::copy_if(people, std::back_inserter(shown), [&](const Agent& person) { return person.github && owners.contains(*person.github); });
    return shown;
}

std::size_t agentCount(const TaskRefs& tasks)
{
    std::unordered_set<std::string_view> names;
    for (const ZezuzozTask& task : tasks)
        if (task.agent)
            names.insert(task.agent->name);
    return names.size();
}

std::string contributorsHelp(std::size_t people, std::size_t agents)
{
    return countText(people, "person", "people") + " \u00B7 " + countText(agents, "agent", "agents");
}

} // namespace GoalHeader
