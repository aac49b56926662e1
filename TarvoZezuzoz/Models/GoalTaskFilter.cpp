#include <TarvoZezuzoz/Models/GoalTaskFilter.h>

#include <TarvoKit/Client/UnicodeText.h>

std::string_view rawValue(GoalTaskFilter filter)
{
    return filter == GoalTaskFilter::mine ? "You" : "Everyone";
}

std::optional<GoalTaskFilter> goalTaskFilterFromArgument(std::string_view argument)
{
    const std::string word = UnicodeText::lowercased(argument);
    if (word == "mine" || word == "you" || word == "me")
        return GoalTaskFilter::mine;
    if (word == "everyone" || word == "all")
        return GoalTaskFilter::everyone;
    return std::nullopt;
}

bool GoalTaskScope::shows(const ZezuzozTask& task) const
{
    return task.goalID == goalID && passesFilter(task);
}

bool GoalTaskScope::passesFilter(const ZezuzozTask& task) const
{
    return filter == GoalTaskFilter::everyone || isSameMember(task.owner, me);
}
