#pragma once

// A named group of tasks with a colour, a lead and a due day. Tasks and every action name their goal
// by `id`; two goals may share a name, which is only shown.

#include <TarvoZezuzoz/Models/Agent.h>

#include <optional>
#include <string>
#include <vector>

struct Goal {
    std::string name;
    ColorPair color;
    // The due day, counted from the timeline's day 0; none without a due date.
    std::optional<int> dueOffset;
    Agent lead;
    std::string summary;
    bool archived = false;
    // The prefix of the goal's task ids.
    std::string prefix;
    // The members' team that owns the goal.
    std::optional<std::string> team;
    // The signed-in person follows the goal.
    bool following = false;
    // The factory's id of the goal; in demo mode the sample's own.
    std::string id;

    friend bool operator==(const Goal&, const Goal&) = default;
};

// The id of the goal a stored value names: the value itself when it is one of the goals' ids, or, for
// values kept before goals were kept by id, the goal that alone has that name. None otherwise.
std::optional<std::string> storedGoalID(const std::vector<Goal>& goals, const std::string& stored);
