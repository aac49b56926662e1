#pragma once

// The goal a fresh draft of the new-task composer starts in.

#include <string>

struct NewTaskGoal {
    std::string id;
    // The goal comes from the page or task the person is looking at.
    bool inGoal = false;
    friend bool operator==(const NewTaskGoal&, const NewTaskGoal&) = default;
};
