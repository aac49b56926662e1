#pragma once

// A recurring run's interval as people see and edit it: a whole count of a unit. The run stores the
// interval in minutes (`Recurring::every`) beside the unit it is shown in (`Recurring::unit`).

#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Wire {

// Minutes only show when a stored interval is no whole number of the run's own unit.
enum class IntervalUnit { minutes, hours, days, weeks };

struct RecurringInterval {
    std::uint32_t count = 0;
    IntervalUnit unit = IntervalUnit::weeks;

    friend bool operator==(const RecurringInterval&, const RecurringInterval&) = default;
};

std::uint32_t minutesPer(IntervalUnit unit);

// `every` minutes shown for a run stored with `unit`: a whole count of that unit when it divides
// `every`, else of the largest smaller unit that does (minutes at worst), so that saving the shown
// interval unchanged stores the same `every` again. A unit text this app does not know counts as
// hours.
RecurringInterval shownInterval(std::uint32_t every, const RecurringUnit& unit);

// The interval in minutes; none when it does not fit the stored 32 bits.
std::optional<std::uint32_t> intervalMinutes(const RecurringInterval& interval);

// "Every week", "Every 2 days", "Every 90 minutes".
std::string intervalText(const RecurringInterval& interval);

// The unit a run stores for an interval edited in `shown`: minutes are not stored, so the run then
// keeps its former unit.
RecurringUnit storedUnit(IntervalUnit shown, const RecurringUnit& former);

} // namespace Wire
