#pragma once

// Which goals the all-goals screen lists and in which order, the teams its menu offers, and the
// texts of its rows and empty states.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/Goal.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AllGoalsRules {

enum class Show { all, following, notFollowing };
inline constexpr Show allShows[]{Show::all, Show::following, Show::notFollowing};
// "All", "Following", "Not following": the picker's segments.
std::string_view label(Show show);

struct Filter {
    // As typed.
    std::string query;
    Show show = Show::all;
    std::optional<std::string> team;
    bool archived = false;

    friend bool operator==(const Filter&, const Filter&) = default;
};

using IsFollowing = std::function<bool(const Goal&)>;

// The typed text without blanks at its ends (spaces and tabs, not line breaks), lower-cased.
std::string searchKey(std::string_view query);
// The goals' teams, each spelling once, in plain text order.
std::vector<std::string> teams(const std::vector<Goal>& goals);
// The goals the filter keeps, followed ones first, each group by lower-cased name, ties in source order.
std::vector<Goal> shown(const std::vector<Goal>& goals, const Filter& filter, const IsFollowing& isFollowing);

// "0 of 1 task", "3 of 7 tasks".
std::string countText(std::int64_t merged, std::int64_t total);
// The lead as the row names it: "You" for the person (by login), else the first name; none without a name.
std::optional<std::string> leadText(const Agent& lead, const Agent& me);

enum class Empty { none, noGoalsYet, noMatch, nothingHere };
// Which empty state shows in place of the list.
Empty emptyKind(std::size_t shown, bool hasNoGoals, const Filter& filter);

} // namespace AllGoalsRules
