#pragma once

// The notifier of a normal run: the moments a task starts to need the person become desktop
// banners, unless notifications are off, snoozed, in the member's quiet hours or the app is in
// front. A banner held by a snooze or quiet hours is posted when they end if its task still needs
// the person; a newer one for the same task replaces it, so none is lost and none shows twice.

#include <TarvoZezuzoz/Live/HeadlessNotifier.h>
#include <TarvoZezuzoz/Live/UserNotifier.h>
#include <TarvoZezuzoz/Platform/DesktopNotifications.h>

#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <string>

class Clock;
class Preferences;

class DesktopNotifier final : public QObject, public UserNotifier {
    Q_OBJECT

public:
    using Frontmost = std::function<bool()>;

    DesktopNotifier(DesktopNotifications& desktop, Frontmost frontmost, QObject* parent = nullptr);

    // The switches and the snooze are the person's `preferences`, which a banner's snooze sets; the
    // time is the state's `clock`. Both outlive the notifier.
    void attach(Preferences& preferences, Clock& clock);

    void notify(const Wire::Task& task, const NotificationReason& reason) override;
    void withdraw(const std::string& taskId) override;
    void setQuietHours(const std::optional<Wire::QuietHours>& quietHours) override;

    const std::optional<Wire::QuietHours>& quietHours() const { return m_quietHours; }
    // The banners waiting for a snooze or quiet hours to end, by key.
    std::size_t heldCount() const { return m_held.size(); }
    // Posts what is held once banners may show again.
    void releaseHeld();

signals:
    void opened(const NotificationOpening& opening);

private:
    struct Pending {
        DesktopNotifications::Banner banner;
        NotificationOpening opening;
    };

    void post(const Pending& pending);
    void onAction(const QString& key, const QString& action);
    void scheduleTick();

    DesktopNotifications& m_desktop;
    Frontmost m_frontmost;
    Preferences* m_preferences = nullptr;
    Clock* m_clock = nullptr;
    std::optional<Wire::QuietHours> m_quietHours;
    std::map<QString, Pending> m_held;
    std::map<QString, NotificationOpening> m_openings;
    int m_tick = 0;
};
