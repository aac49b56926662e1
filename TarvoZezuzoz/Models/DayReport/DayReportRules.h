#pragma once

// The day report page's rules: the day shown as a local calendar date, the report that belongs to
// it, the texts the page writes, the colour of a section and which pull-request links may open.

#include <TarvoKit/Wire/Statistics.h>

#include <QDate>

#include <cstdint>
#include <optional>
#include <string>

namespace DayReportRules {

// Milliseconds since 1970 of the day's local midnight.
std::uint64_t startOf(const QDate& day);

// The report when it covers `day`; a report of another day (a late answer) counts as none.
const Wire::DayReport* reportFor(const std::optional<Wire::DayReport>& report, const QDate& day);

// "Tuesday, December 15" in the person's locale.
std::string dateLine(const QDate& day);
std::string emptyText(bool today);

enum class SectionTone { merged, reviewed, pendingReview, other };
SectionTone toneOf(const std::string& key);

// The pull request's address when it is a web address a browser may open: http or https only.
std::optional<std::string> openablePullRequest(const Wire::ReportItem& item);


} // namespace DayReportRules
