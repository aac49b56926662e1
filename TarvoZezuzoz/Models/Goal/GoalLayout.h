#pragma once

// How a goal's page lays out its tasks. The raw value is what the app stores for the chosen layout.

#include <array>
#include <optional>
#include <string_view>

enum class GoalLayout { overview, board, list, timeline };

inline constexpr std::array allGoalLayouts{GoalLayout::overview, GoalLayout::board, GoalLayout::list,
    GoalLayout::timeline};

std::string_view rawValue(GoalLayout layout);
// None for any text but the four raw values, written exactly.
std::optional<GoalLayout> goalLayoutFromRaw(std::string_view raw);
