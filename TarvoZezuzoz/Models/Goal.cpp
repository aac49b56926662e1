#include <TarvoZezuzoz/Models/Goal.h>

#include <algorithm>

std::optional<std::string> storedGoalID(const std::vector<Goal>& goals, const std::string& stored)
{
    if (std::ranges::find(goals, stored, &Goal::id) != goals.end())
        return stored;
    if (std::ranges::count(goals, stored, &Goal::name) != 1)
        return std::nullopt;
    return std::ranges::find(goals, stored, &Goal::name)->id;
}
