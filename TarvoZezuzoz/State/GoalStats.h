#pragma once

#include <cstdint>

// A goal's merged and counted tasks, as its progress shows them.
struct GoalStats {
    std::int64_t merged = 0;
    std::int64_t total = 0;
    friend bool operator==(const GoalStats&, const GoalStats&) = default;
};
