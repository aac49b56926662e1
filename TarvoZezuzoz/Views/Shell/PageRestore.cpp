#include "PageRestore.h"

#include <algorithm>

namespace PageRestore {
namespace {

bool holds(const std::vector<std::string>& goals, const std::string& name)
{
    return std::ranges::find(goals, name) != goals.end();
}

// A goal the factory no longer has under its name, followed to the name it was renamed to, when
// that name exists.
std::optional<std::string> newName(const std::string& name, const std::vector<std::string>& goals,
                                   const std::map<std::string, std::string>& renamed)
{
    const auto rename = renamed.find(name);
    if (rename == renamed.end() || !holds(goals, rename->second))
        return std::nullopt;
    return rename->second;
}

std::optional<Destination> unlessCurrent(const Destination& wanted, const Destination& current)
{
    return wanted == current ? std::nullopt : std::optional<Destination>(wanted);
}

std::optional<Destination> rememberedPage(const Destination& current, const std::vector<std::string>& goals,
                                          const Destination& remembered, const std::map<std::string, std::string>& renamed)
{
    if (remembered.kind() != Destination::Kind::goal)
        return unlessCurrent(remembered, current);
    std::string name = remembered.payload();
    if (!holds(goals, name))
        name = newName(name, goals, renamed).value_or(name);
    if (!holds(goals, name))
        return std::nullopt;
    return unlessCurrent(Destination::goal(name), current);
}

} // namespace

std::optional<Destination> destinationAfterSnapshot(const Destination& current, const std::vector<std::string>& goals,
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
    if (const std::optional<std::string> renamedTo = newName(current.payload(), goals, renamed))
        return Destination::goal(*renamedTo);
    if (focusedGoal && holds(goals, *focusedGoal))
        return Destination::goal(*focusedGoal);
    if (goals.empty())
        return Destination(Destination::Kind::inbox);
    return Destination::goal(goals.front());
}

} // namespace PageRestore
