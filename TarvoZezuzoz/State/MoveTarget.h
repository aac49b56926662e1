#pragma once

#include <TarvoZezuzoz/Models/Goal.h>

#include <optional>
#include <string>

// A goal a task may move to, with the reason it cannot when it cannot.
struct MoveTarget {
    Goal goal;
    std::optional<std::string> blocked;
};
