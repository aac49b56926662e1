#include <TarvoZezuzoz/Models/SchedulePicks.h>

#include <QTime>
#include <QTimeZone>

#include <algorithm>

namespace SchedulePicks {

namespace {

constexpr int secondsInHour = 3600;

// Nine in the morning of the next day, or the start of that day where the calendar skips nine.
QDateTime tomorrowMorning(const QDateTime& now)
{
    const QDate tomorrow = now.date().addDays(1);
    const QDateTime nine(tomorrow, QTime(9, 0), now.timeZone());
    return nine.isValid() ? nine : tomorrow.startOfDay(now.timeZone());
}

} // namespace

std::vector<SchedulePick> picks(const QDateTime& now)
{
    return {
        {"Tonight 12 AM", now.date().addDays(1).startOfDay(now.timeZone())},
        {"In 1 hour", now.addSecs(secondsInHour)},
        {"Tomorrow 9 AM", tomorrowMorning(now)},
    };
}

SchedulePick matching(std::string_view word, const QDateTime& now)
{
    const std::vector<SchedulePick> offered = picks(now);
    const auto found = std::ranges::find_if(offered, [word](const SchedulePick& pick) {
        return QString::fromStdString(pick.label).toLower().toStdString().starts_with(word);
    });
    return found == offered.end() ? offered.front() : *found;
}

} // namespace SchedulePicks
