#pragma once

// The texts of a goal page's follow, scheduled and scout buttons, from what each is given: whether
// the goal is followed, how many runs are scheduled, and the goal's latest scout run.

#include <TarvoKit/Wire/Planning.h>

#include <cstddef>
#include <optional>
#include <string>

namespace GoalButtons {

// Characters a scout failure shows before it is cut short.
inline constexpr std::size_t resultLength = 40;

std::string followHelp(bool following);
std::string scheduledHelp(int count);

bool isScouting(const std::optional<Wire::ScoutRun>& run);

struct ScoutResult {
    std::string text;
    bool failed = false;

    friend bool operator==(const ScoutResult&, const ScoutResult&) = default;
};

// What the last run came to: its failure, cut to 40 characters as people count them, or how many
// plans it drafted. None without a run, while it runs, or for a state this app does not know.
std::optional<ScoutResult> scoutResult(const std::optional<Wire::ScoutRun>& run);
// A failed run's error in full (empty: no help text), otherwise what scouting does.
std::string scoutHelp(const std::optional<Wire::ScoutRun>& run);

} // namespace GoalButtons
