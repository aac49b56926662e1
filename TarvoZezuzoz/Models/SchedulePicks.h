#pragma once

// The moments the schedule popover offers, in order: the coming midnight, an hour from now, and nine
// in the morning tomorrow, each with its label. Days are calendar days of `now`'s time zone, so a
// day that a clock change makes 23 or 25 hours long is still one day. Also the rules of the popover
// around them and the text of the badge that shows a scheduled start.

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

#include <string>
#include <string_view>
#include <vector>

struct SchedulePick {
    std::string label;
    QDateTime moment;
};

namespace SchedulePicks {

std::vector<SchedulePick> picks(const QDateTime& now);
// The first pick whose lower-cased label starts with `word` (compared as written), else the first.
SchedulePick matching(std::string_view word, const QDateTime& now);

// A pick shows as chosen while the chosen moment lies less than this from its moment, either side.
inline constexpr qint64 selectionToleranceSeconds = 60;
bool isChosen(const QDateTime& chosen, const SchedulePick& pick);

// Where the popover starts: the task's own start, else the coming midnight.
QDateTime initialMoment(const std::optional<QDateTime>& startAt, const QDateTime& now);
// The moment "Schedule" sends: never one already past, which becomes now.
QDateTime startMoment(const QDateTime& chosen, const QDateTime& now);

// Under this many seconds away (or already past) the badge writes the time alone.
inline constexpr qint64 badgeDateSeconds = 86'400;
// "3:00 PM" when the start is less than a day away, else "Dec 16, 9:00 AM", in the locale's order.
QString badgeTime(const QDateTime& at, const QDateTime& now, const QLocale& locale);
// "Starts " and the time.
QString badgeText(const QDateTime& at, const QDateTime& now, const QLocale& locale);
// The complete date and the short time.
QString badgeHelp(const QDateTime& at, const QLocale& locale);

} // namespace SchedulePicks
