#pragma once

// A named group of tasks with a colour, a lead and a due day. Tasks name their goal by `name`.

#include <TarvoZezuzoz/Models/Agent.h>

#include <optional>
#include <string>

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

    const std::string& id() const { return name; }

    friend bool operator==(const Goal&, const Goal&) = default;
};
