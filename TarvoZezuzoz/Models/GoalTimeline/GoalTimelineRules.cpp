#include "GoalTimelineRules.h"

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <algorithm>
#include <functional>

namespace GoalTimelineRules {

std::vector<const ZezuzozTask*> visibleRows(std::vector<const ZezuzozTask*> tasks, bool showMerged)
{
    if (!showMerged)
        std::erase_if(tasks, [](const ZezuzozTask* task) { return task->state == TaskState::merged; });
    std::ranges::stable_sort(tasks, std::less<>(), [](const ZezuzozTask* task) { return task->span.first; });
    return tasks;
}

int mergedCount(const std::vector<const ZezuzozTask*>& tasks)
{
    return int(std::ranges::count_if(tasks, [](const ZezuzozTask* task) { return task->state == TaskState::merged; }));
}

Extras extras(int rows, int merged, bool showMerged, bool hasOlderTasks)
{
    return {rows == 0 && merged >= 1, showMerged && hasOlderTasks, merged > 0 || hasOlderTasks};
}

double chartHeight(int rows, const Extras& extras)
{
    return rowHeight * rows + headerHeight + (extras.mergedMessage ? rowHeight : 0) + (extras.loadOlder ? rowHeight : 0) + 24;
}

Bar bar(const DayRange& span, TaskState state)
{
    Bar result;
    result.x = dayWidth * span.first + 2;
    result.width = dayWidth * (span.last - span.first + 1) - 4;
    const bool finished = state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed;
    result.fill = finished ? result.width : std::clamp(dayWidth * (today + 1 - span.first), 0.0, std::max(result.width, 0.0));
    result.showsID = result.fill > idShownFrom;
    result.roundedEnd = result.fill >= result.width;
    return result;
}

std::vector<Day> dayColumns(const QDate& first, const QLocale& asked)
{
    // The C locale names days by number; without a language of its own the person reads English.
    const QLocale locale = asked.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : asked;
    std::vector<Day> columns;
    columns.reserve(days);
    for (int i = 0; i < days; ++i) {
        Day day;
        day.date = first.addDays(i);
        day.showsMonth = i == 0 || day.date.day() == 1;
        day.topLine = day.showsMonth ? locale.monthName(day.date.month(), QLocale::ShortFormat)
                                     : locale.dayName(day.date.dayOfWeek(), QLocale::NarrowFormat);
        day.dayOfMonth = day.date.day();
        day.weekend = !locale.weekdays().contains(Qt::DayOfWeek(day.date.dayOfWeek()));
        day.weekStart = day.date.dayOfWeek() == Qt::Monday;
        columns.push_back(std::move(day));
    }
    return columns;
}

QDate firstDay(const LiveData& live, const QDateTime& now, const QTimeZone& zone)
{
    if (!live.goals())
        return ZezuzozData::timelineStart(live, now).date();
    return now.toTimeZone(zone).date().addDays(-ZezuzozData::liveToday);
}

QString toggleText(int count)
{
    return QStringLiteral("Show merged · %1").arg(count);
}

QString mergedMessage(int merged)
{
    return QStringLiteral("All %1 tasks merged. Show merged to see them.").arg(merged);
}

} // namespace GoalTimelineRules
