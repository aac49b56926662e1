#include <TarvoZezuzoz/Models/Notify/NotifierRules.h>

#include <TarvoKit/Client/QuietHours.h>

#include <QDateTime>
#include <QLocale>

namespace NotifierRules {

namespace {

QDateTime local(TimePoint point)
{
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(point.time_since_epoch()).count());
}

} // namespace

bool isQuiet(const std::optional<Wire::QuietHours>& quietHours, TimePoint at)
{
    return quietHours && Wire::isQuiet(*quietHours, at);
}

std::optional<TimePoint> quietUntil(const std::optional<Wire::QuietHours>& quietHours, TimePoint at)
{
    return quietHours ? Wire::quietUntil(*quietHours, at) : std::nullopt;
}

bool isOn(const NotificationSnooze& snooze, const std::optional<Wire::QuietHours>& quietHours, TimePoint now, TimePoint at)
{
    return snooze.isActive(now) && !isQuiet(quietHours, at);
}

std::string untilText(TimePoint date, TimePoint now)
{
    const QDateTime when = local(date);
    const QLocale locale;
    QString text = locale.toString(when.time(), QLocale::ShortFormat);
    if (when.date() != local(now).date())
        text = locale.dayName(when.date().dayOfWeek(), QLocale::ShortFormat) + QLatin1Char(' ') + text;
    return text.toStdString();
}

std::string statusText(const NotificationSnooze& snooze, const std::optional<Wire::QuietHours>& quietHours, TimePoint now)
{
    if (!snooze.enabled)
        return "Notifications off";
    if (snooze.isSnoozed(now))
        return "Snoozed until " + untilText(*snooze.snoozedUntil, now);
    if (const std::optional<TimePoint> until = quietUntil(quietHours, now))
        return "Quiet hours until " + untilText(*until, now);
    return "Notifications on";
}

Gate gate(const NotificationSnooze& snooze, const std::optional<Wire::QuietHours>& quietHours, TimePoint now, bool frontmost)
{
    if (!isOn(snooze, quietHours, now, now))
        return Gate{Gate::Kind::held, statusText(snooze, quietHours, now)};
    if (frontmost)
        return Gate{Gate::Kind::frontmost, {}};
    return {};
}

NotificationSnooze snoozedFromBanner(const NotificationSnooze& snooze, TimePoint now)
{
    if (!snooze.enabled)
        return snooze;
    return NotificationSnooze{true, now + std::chrono::hours(1)};
}

std::vector<MenuEntry> menu(bool on)
{
    using Action = MenuEntry::Action;
    return {
        {"Snooze 30 Minutes", Action::snooze, 1800},
        {"Snooze 1 Hour", Action::snooze, 3600},
        {"Snooze 4 Hours", Action::snooze, 14400},
        {"Snooze Until Tomorrow, 9 AM", Action::snooze, std::nullopt},
        on ? MenuEntry{"Turn Off Notifications", Action::turnOff, std::nullopt} : MenuEntry{"Resume Notifications", Action::resume, std::nullopt},
    };
}

} // namespace NotifierRules
