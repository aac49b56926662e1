#include <TarvoZezuzoz/Models/Goal/GoalHeader.h>

#include <TarvoZezuzoz/Models/CountText.h>

#include <algorithm>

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

std::vector<Agent> contributors(const std::vector<Agent>& people, const GoalTally& tally)
{
    std::vector<Agent> shown;
    std::ranges::copy_if(people, std::back_inserter(shown),
                         [&](const Agent& person) { return person.github && tally.owners.contains(*person.github); });
    return shown;
}

std::string contributorsHelp(std::size_t people, std::size_t agents)
{
    return countText(people, "person", "people") + " \u00B7 " + countText(agents, "agent", "agents");
}

} // namespace GoalHeader
