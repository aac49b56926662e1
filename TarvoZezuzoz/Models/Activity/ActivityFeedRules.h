#pragma once

// What the activity page shows of the feed: the entries that pass the filter and the goal scope,
// how many the scope hid, the day each entry falls in, the paging texts and the age of an entry.

#include <TarvoZezuzoz/Models/Activity/ActivityLog.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ActivityFeed {

inline constexpr int pageSize = 50;

struct Scope {
    bool allGoals = false;
    // The person, whose own tasks show in every goal; compared by login.
    Agent me;
    // The ids of the goals the person follows.
    std::set<std::string> followedGoals;
};

struct Visible {
    std::vector<const ActivityLog::Entry*> entries;
    // The entries that passed the filter but not the goal scope.
    long long hidden = 0;
};

// The filter first, then the goal scope, in feed order; the entries point into `feed`.
Visible visible(const ActivityLog& feed, ActivityLog::Filter filter, const Scope& scope);

// "Recent" without a time; "Today" and "Yesterday" in the local calendar; else the weekday, the
// short month and the day ("Monday, Mar 3"), in the person's locale.
std::string dayTitle(std::optional<std::uint64_t> at, std::chrono::system_clock::time_point now);

std::string subtitle(bool allGoals);
// "Showing 50 of 1,234": both counts grouped as the locale groups them.
std::string showingText(long long shown, long long total);
// "Show 50 more": at most a page, never grouped.
std::string moreText(long long shown, long long total);

} // namespace ActivityFeed
