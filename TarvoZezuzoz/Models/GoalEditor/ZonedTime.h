#pragma once

// Local times of day in a named time zone, across daylight-saving changes, and moments written
// with the locale's own pattern for a set of fields.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QTimeZone>

#include <cstdint>
#include <string>
#include <string_view>

namespace ZonedTime {

// The moment the zone's clocks show `time` on `date`. A time the clocks skip that day moves forward
// to the first moment after the skip; a time they show twice is the earlier of the two.
QDateTime at(QDate date, QTime time, const QTimeZone& zone);

// The zone's clocks at a moment, as a date and time of day held as UTC, for a picker that knows no
// zones; `fromWallClock` turns such a picked time back into its moment in the zone, as `at` does.
QDateTime wallClock(std::int64_t millis, const QTimeZone& zone);
std::int64_t fromWallClock(const QDateTime& wall, const QTimeZone& zone);

// The moment written with the locale's best pattern for an ICU skeleton ("yMMMd", "EEEMMMdjmm"),
// as the clocks of the zone show it.
std::string text(std::int64_t millis, std::string_view skeleton, const QLocale& locale, const QTimeZone& zone);

} // namespace ZonedTime
