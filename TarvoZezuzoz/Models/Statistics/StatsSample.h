#pragma once

// The statistics of demo mode: a complete summary for any range, built from fixed tables and the
// clock alone, so two builds in the same hour (short ranges) or day (longer ones) agree.

#include <TarvoKit/Wire/Statistics.h>

#include <QDate>

#include <cstdint>
#include <string>
#include <vector>

namespace StatsSample {

// `now` in milliseconds since 1970; `timeZone` the zone the summary names for its hour grid;
// `today` the local date the merge calendar ends on.
Wire::StatsSummary summary(int days, std::uint64_t now, const std::string& timeZone, QDate today);
// 168 cells, weekday then hour, Sunday first.
std::vector<Wire::StatsHourCell> hours(int days);
Wire::StatsFindings findings(std::uint64_t now);
Wire::StatsManualMerges manualMerges(std::uint64_t now);
// One day a cell from the Sunday 52 weeks before `today` through `today`.
std::vector<Wire::StatsCalendarDay> calendar(QDate today);
// The daily or hourly series ending with the bucket holding `now`.
std::vector<Wire::StatsDay> daily(int days, std::uint64_t now);

} // namespace StatsSample
