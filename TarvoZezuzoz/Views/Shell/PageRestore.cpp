#include "PageRestore.h"

#include <algorithm>

namespace PageRestore {
namespace {

bool holds(const std::vector<Goal>& goals, const std::string& id)
{
    return std::ranges::find(goals, id, &Goal::id) != goals.end();
}

// The goal a stored page names: by id, or by a name kept before goal pages were kept by id, followed
// to the name it was renamed to.
std::optional<std::string> storedGoal(const std::string& stored, const std::vector<Goal>& goals,
                                      const std::map<std::string, std::string>& renamed)
{
    if (std::optional<std::string> id = storedGoalID(goals, stored))
        return id;
    const auto rename = renamed.find(stored);
    return rename == renamed.end() ? std::nullopt : storedGoalID(goals, rename->second);
}

std::optional<Destination> unlessCurrent(const Destination& wanted, const Destination& current)
{
    return wanted == current ? std::nullopt : std::optional<Destination>(wanted);
}

std::optional<Destination> rememberedPage(const Destination& current, const std::vector<Goal>& goals,
                                          const Destination& remembered, const std::map<std::string, std::string>& renamed)
{
    if (remembered.kind() != Destination::Kind::goal)
        return unlessCurrent(remembered, current);
    const std::optional<std::string> id = storedGoal(remembered.payload(), goals, renamed);
    if (!id)
        return std::nullopt;
    return unlessCurrent(Destination::goal(*id), current);
}

} // namespace

std::optional<Destination> destinationAfterSnapshot(const Destination& current, const std::vector<Goal>& goals,
                                                    const std::optional<std::string>& focusedGoal,
                                                    const std::optional<Destination>& remembered,
                                                    const std::map<std::string, std::string>& renamed)
{
    if (remembered)
        if (std::optional<Destination> page = rememberedPage(current, goals, *remembered, renamed))
            return page;
    if (remembered && remembered->kind() != Destination::Kind::goal)
        return std::nullopt;
    if (current.kind() != Destination::Kind::goal || holds(goals, current.payload()))
        return std::nullopt;
    if (focusedGoal && holds(goals, *focusedGoal))
        return Destination::goal(*focusedGoal);
    if (goals.empty())
        return Destination(Destination::Kind::inbox);
    return Destination::goal(goals.front().id);
}

} // namespace PageRestore
