#include <TarvoZezuzoz/Models/Notify/NotificationSnooze.h>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

NotificationSnooze::TimePoint NotificationSnooze::tomorrowMorning(TimePoint now)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::systemTimeZone());
    const QDateTime morning(local.date().addDays(1), QTime(9, 0), QTimeZone::systemTimeZone());
    return TimePoint(std::chrono::milliseconds(morning.toMSecsSinceEpoch()));
}

std::string NotificationSnooze::storedText(TimePoint moment)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc()).toString(Qt::ISODateWithMs).toStdString();
}

std::optional<NotificationSnooze::TimePoint> NotificationSnooze::fromStoredText(std::string_view text)
{
    const QDateTime moment = QDateTime::fromString(QString::fromUtf8(text.data(), qsizetype(text.size())), Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return TimePoint(std::chrono::milliseconds(moment.toMSecsSinceEpoch()));
}
