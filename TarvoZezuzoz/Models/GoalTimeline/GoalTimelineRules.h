#pragma once

// The goal timeline's rows, sizes, bars and day headers over its 49-day window, apart from any
// widget. Day index i is the window's first date plus i calendar days in the person's time zone;
// day 11 is today.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

class LiveData;

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace GoalTimelineRules {

inline constexpr int days = 49;
inline constexpr int today = 11;
inline constexpr double dayWidth = 30;
inline constexpr double rowHeight = 38;
inline constexpr double headerHeight = 46;
inline constexpr double labelWidth = 290;
// The bar's id shows only on a fill wider than this.
inline constexpr double idShownFrom = 70;

// The tasks to draw: merged ones only when `showMerged`, sorted stably by their first day. The
// tasks are the app state's own, pointed at, so a goal of thousands of tasks is never copied.
std::vector<const ZezuzozTask*> visibleRows(std::vector<const ZezuzozTask*> tasks, bool showMerged);
int mergedCount(const std::vector<const ZezuzozTask*>& tasks);

// What besides the task rows the label column holds.
struct Extras {
    // "All 3 tasks merged. Show merged to see them."
    bool mergedMessage = false;
    bool loadOlder = false;
    bool toggle = false;

    friend bool operator==(const Extras&, const Extras&) = default;
};
Extras extras(int rows, int mergedCount, bool showMerged, bool hasOlderTasks);
double chartHeight(int rows, const Extras& extras);

struct Bar {
    double x = 0;
    double width = 0;
    // The filled part from the leading edge: all of a finished task, up to the end of today else.
    double fill = 0;
    bool showsID = false;
    // The fill's trailing corners are rounded only when it fills the bar.
    bool roundedEnd = false;

    friend bool operator==(const Bar&, const Bar&) = default;
};
Bar bar(const DayRange& span, TaskState state);

// One column's header.
struct Day {
    QDate date;
    // The short month name on day 0 and on the first of a month, else the narrow weekday.
    QString topLine;
    bool showsMonth = false;
    int dayOfMonth = 0;
    bool weekend = false;
    // A Monday: a line along its leading edge.
    bool weekStart = false;

    friend bool operator==(const Day&, const Day&) = default;
};
// Names in `locale`, English for the C locale.
std::vector<Day> dayColumns(const QDate& first, const QLocale& locale);

// Day 0 of the window: eleven days before today in `zone` for a live organisation, the sample's
// fixed day otherwise.
QDate firstDay(const LiveData& live, const QDateTime& now, const QTimeZone& zone);

// "Show merged · 8".
QString toggleText(int count);
QString mergedMessage(int mergedCount);

} // namespace GoalTimelineRules
