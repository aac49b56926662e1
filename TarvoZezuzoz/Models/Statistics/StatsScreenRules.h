#pragma once

// The statistics screen's decisions: whether it is narrow, who may see it, which summary it shows
// for the chosen range, and the range picker's choices.

#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Statistics.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace StatsScreenRules {

struct RangeChoice {
    std::string_view label;
    std::uint32_t days;
};
inline constexpr std::array<RangeChoice, 5> ranges{{{"24 hours", 1}, {"3 days", 3}, {"7 days", 7}, {"30 days", 30}, {"90 days", 90}}};
inline constexpr std::uint32_t defaultDays = 30;
inline constexpr std::string_view daysKey = "statsDays";

// The stored range, or 30 when none is stored or it is no whole number of days in range.
std::uint32_t storedDays(const std::optional<std::string>& stored);

// Whether the content column falls below 920 points after the sidebar and an open task panel.
bool narrow(double windowWidth, double sidebarSpace, bool taskPanelVisible);

// Demo mode shows the dashboard to everyone; signed in, only a member known to be an admin sees it.
bool isAdmin(bool signedIn, const std::optional<Wire::Member>& me);

// The answers the screen has had, by range, so an answer for a range already left never stands in
// for the chosen one, and a late one never drops the chosen range's answer.
class Answers {
public:
    // Keeps the answer under its own range.
    void keep(const Wire::StatsSummary& summary);
    // The answer for exactly this range, if one came.
    const Wire::StatsSummary* forRange(std::uint32_t days) const;
    void clear() { m_byDays.clear(); }

private:
    std::map<std::uint32_t, Wire::StatsSummary> m_byDays;
};

} // namespace StatsScreenRules
