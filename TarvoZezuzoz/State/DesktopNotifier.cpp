#include <TarvoZezuzoz/State/DesktopNotifier.h>

#include <TarvoZezuzoz/Models/Notify/NotifierRules.h>
#include <TarvoZezuzoz/Models/Notify/QuietHoursEditing.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/State/Preferences.h>

#include <TarvoKit/Wire/Task.h>

#include <QDebug>
#include <QUuid>

#include <chrono>

namespace {

constexpr const char* mentionMark = "/mention/";

QString taskOf(const QString& key)
{
    const qsizetype mark = key.indexOf(QLatin1String(mentionMark));
    return mark < 0 ? key : key.left(mark);
}

} // namespace

DesktopNotifier::DesktopNotifier(DesktopNotifications& desktop, Frontmost frontmost, QObject* parent)
    : QObject(parent), m_desktop(desktop), m_frontmost(std::move(frontmost))
{
    connect(&desktop, &DesktopNotifications::actionInvoked, this, &DesktopNotifier::onAction);
}

void DesktopNotifier::attach(Preferences& preferences, Clock& clock)
{
    m_preferences = &preferences;
    m_clock = &clock;
    connect(&preferences, &Preferences::notificationsChanged, this, &DesktopNotifier::releaseHeld);
}

void DesktopNotifier::notify(const Wire::Task& task, const NotificationReason& reason)
{
    if (!m_preferences)
        return;
    const NotificationBanner words = NotificationWords::banner(task, reason);
    const bool mention = reason.kind == NotificationReason::Kind::mention;
    const bool hand = reason.kind == NotificationReason::Kind::hand;
    QString key = QString::fromStdString(task.id);
    if (mention)
        key += QLatin1String(mentionMark) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QString title = QString::fromStdString(words.title);
    QString body = QString::fromStdString(words.body);
    if (!words.subtitle.empty())
        body = QString::fromStdString(words.subtitle) + QLatin1Char('\n') + body;
    const Pending pending{{key, title, body, {QStringLiteral("default"), QStringLiteral("Open"), QStringLiteral("open"), QStringLiteral("Open"),
                                               QStringLiteral("snooze"), QStringLiteral("Snooze 1 hour")}},
                          NotificationOpening{task.id, hand, hand || mention}};
    const auto now = m_clock->wallNow();
    const NotifierRules::Gate gate = NotifierRules::gate(m_preferences->notificationSnooze(), m_quietHours, now, m_frontmost());
    const std::string why = NotificationWords::reasonText(reason);
    switch (gate.kind) {
    case NotifierRules::Gate::Kind::held:
        qInfo().noquote() << QString::fromStdString(task.id) << ": no banner," << QString::fromStdString(gate.reason);
        m_held.insert_or_assign(key, pending);
        scheduleTick();
        return;
    case NotifierRules::Gate::Kind::frontmost:
        qInfo().noquote() << QString::fromStdString(task.id) << ": no banner, the app is frontmost";
        return;
    case NotifierRules::Gate::Kind::post:
        qInfo().noquote() << QString::fromStdString(task.id) << ": banner," << QString::fromStdString(why);
        post(pending);
        return;
    }
}

void DesktopNotifier::post(const Pending& pending)
{
    m_openings.insert_or_assign(pending.banner.key, pending.opening);
    m_desktop.post(pending.banner);
}

void DesktopNotifier::withdraw(const std::string& taskId)
{
    const QString key = QString::fromStdString(taskId);
    m_held.erase(key);
    m_openings.erase(key);
    m_desktop.withdraw(key);
}

void DesktopNotifier::setQuietHours(const std::optional<Wire::QuietHours>& quietHours)
{
    const bool same = QuietHoursEditing::same(quietHours, m_quietHours);
    if (same)
        return;
    m_quietHours = quietHours;
    releaseHeld();
}

void DesktopNotifier::releaseHeld()
{
    if (!m_preferences || m_held.empty())
        return;
    const auto now = m_clock->wallNow();
    if (!NotifierRules::isOn(m_preferences->notificationSnooze(), m_quietHours, now, now)) {
        scheduleTick();
        return;
    }
    std::map<QString, Pending> held;
    held.swap(m_held);
    for (const auto& [key, pending] : held)
        post(pending);
}

// While banners are held, they are looked at again half a second after every whole minute, when a
// quiet window may have ended; a snooze's end is told by the state itself.
void DesktopNotifier::scheduleTick()
{
    if (!m_preferences || m_held.empty() || !m_quietHours)
        return;
    const int tick = ++m_tick;
    const auto now = m_clock->wallNow();
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    const auto nextMinute = std::chrono::duration_cast<std::chrono::minutes>(sinceEpoch) + std::chrono::minutes(1);
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(nextMinute) - sinceEpoch + std::chrono::milliseconds(500);
    m_clock->after(delay, this, [this, tick] {
        if (tick == m_tick)
            releaseHeld();
    });
}

void DesktopNotifier::onAction(const QString& key, const QString& action)
{
    if (!m_preferences)
        return;
    if (action == QLatin1String("snooze")) {
        m_preferences->setNotificationSnooze(NotifierRules::snoozedFromBanner(m_preferences->notificationSnooze(), m_clock->wallNow()));
        return;
    }
    if (action != QLatin1String("default") && action != QLatin1String("open"))
        return;
    const auto found = m_openings.find(key);
    emit opened(found != m_openings.end() ? found->second : NotificationOpening{taskOf(key).toStdString(), false, false});
}
