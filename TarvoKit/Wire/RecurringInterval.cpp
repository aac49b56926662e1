#include <TarvoKit/Wire/RecurringInterval.h>

#include <array>
#include <limits>

namespace Wire {
namespace {

IntervalUnit intervalUnit(const RecurringUnit& unit)
{
    if (unit == RecurringUnit::weeks)
        return IntervalUnit::weeks;
    if (unit == RecurringUnit::days)
        return IntervalUnit::days;
    return IntervalUnit::hours;
}

const char* singularWord(IntervalUnit unit)
{
    switch (unit) {
    case IntervalUnit::minutes: return "minute";
    case IntervalUnit::hours: return "hour";
    case IntervalUnit::days: return "day";
    case IntervalUnit::weeks: return "week";
    }
    return "minute";
}

} // namespace

std::uint32_t minutesPer(IntervalUnit unit)
{
    switch (unit) {
    case IntervalUnit::minutes: return 1;
    case IntervalUnit::hours: return 60;
    case IntervalUnit::days: return 1440;
    case IntervalUnit::weeks: return 10080;
    }
    return 1;
}

RecurringInterval shownInterval(std::uint32_t every, const RecurringUnit& unit)
{
    // Largest first: the first unit no larger than the run's own that divides `every` is shown.
    constexpr std::array units{IntervalUnit::weeks, IntervalUnit::days, IntervalUnit::hours};
    const std::uint32_t ownMinutes = minutesPer(intervalUnit(unit));
    for (IntervalUnit candidate : units)
        if (minutesPer(candidate) <= ownMinutes && every % minutesPer(candidate) == 0)
            return {every / minutesPer(candidate), candidate};
    return {every, IntervalUnit::minutes};
}

std::optional<std::uint32_t> intervalMinutes(const RecurringInterval& interval)
{
    const std::uint64_t minutes = std::uint64_t{interval.count} * minutesPer(interval.unit);
    if (minutes > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(minutes);
}

std::string intervalText(const RecurringInterval& interval)
{
    if (interval.count == 1)
        return std::string("Every ") + singularWord(interval.unit);
    return "Every " + std::to_string(interval.count) + " " + singularWord(interval.unit) + "s";
}

RecurringUnit storedUnit(IntervalUnit shown, const RecurringUnit& former)
{
    switch (shown) {
    case IntervalUnit::hours: return RecurringUnit::hours;
    case IntervalUnit::days: return RecurringUnit::days;
    case IntervalUnit::weeks: return RecurringUnit::weeks;
    case IntervalUnit::minutes: break;
    }
    return former;
}

} // namespace Wire
