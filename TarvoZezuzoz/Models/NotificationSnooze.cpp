#include <TarvoZezuzoz/Models/NotificationSnooze.h>

#include <QDateTime>
#include <QTimeZone>

NotificationSnooze::TimePoint NotificationSnooze::tomorrowMorning(TimePoint now)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::systemTimeZone());
    const QDateTime morning(local.date().addDays(1), QTime(9, 0), QTimeZone::systemTimeZone());
    return TimePoint(std::chrono::milliseconds(morning.toMSecsSinceEpoch()));
}
