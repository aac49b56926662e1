// Banners for tasks at a notification server of the test's own on a private session bus: every
// call the app makes, the buttons pressed on a banner, and what a snooze or quiet hours hold back.

#include <TarvoZezuzoz/Platform/DesktopNotifications.h>
#include <TarvoZezuzoz/State/DesktopNotifier.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/PrivateSessionBus.h>
#include <TarvoZezuzoz/tests/Support/RequiredPrograms.h>

#include <TarvoKit/Wire/Task.h>

#include <QDBusMessage>
#include <QSignalSpy>
#include <QVariantMap>

namespace {

using namespace std::chrono_literals;

struct NotifyCall {
    uint replaces = 0;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
};

// The desktop's notification server as the test's bus serves it: it numbers banners from 1.
class StandInNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    std::vector<NotifyCall> notified;
    std::vector<uint> closed;

    void press(QDBusConnection& bus, uint id, const QString& action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << action;
        bus.send(signal);
    }

public slots:
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int)
    {
        notified.push_back({replaces, summary, body, actions, hints});
        return replaces != 0 ? replaces : uint(++m_next);
    }
    void CloseNotification(uint id) { closed.push_back(id); }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")}; }

private:
    int m_next = 0;
};

Wire::Task wireTask(std::string id, std::string title)
{
    Wire::Task task;
    task.id = std::move(id);
    task.title = std::move(title);
    return task;
}

NotificationReason because(NotificationReason::Kind kind)
{
    NotificationReason reason;
    reason.kind = kind;
    return reason;
}

class DesktopBanners : public statetest::StateFixture {
protected:
    void SetUp() override
    {
        TARVO_REQUIRE_PROGRAMS(PrivateSessionBus::available(), "dbus-daemon (Debian package dbus)");
        ASSERT_FALSE(bus.address().isEmpty()) << "the private session bus did not start";
        serverSide = bus.connect(QStringLiteral("server"));
        appSide = bus.connect(QStringLiteral("app"));
        ASSERT_TRUE(serverSide.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serverSide.registerService(QStringLiteral("org.freedesktop.Notifications")));
        desktop = std::make_unique<DesktopNotifications>(appSide, QStringLiteral("tarvo-zezuzoz"));
        notifier = std::make_unique<DesktopNotifier>(*desktop, [this] { return frontmost; });
        clock.setWall(std::chrono::system_clock::time_point(std::chrono::seconds(1798459200)));
        notifier->attach(state().preferences(), state().clock());
    }
    bool calls(std::size_t count)
    {
        return livetest::waitUntil([&] { return server.notified.size() >= count; });
    }

    PrivateSessionBus bus;
    QDBusConnection serverSide{QString()};
    QDBusConnection appSide{QString()};
    StandInNotificationServer server;
    std::unique_ptr<DesktopNotifications> desktop;
    std::unique_ptr<DesktopNotifier> notifier;
    bool frontmost = false;
};

TEST_F(DesktopBanners, ABannerNamesTheTaskAndTheSameTaskReplacesIt)
{
    notifier->notify(wireTask("ATL-1", "Login <b>fix</b>"), because(NotificationReason::Kind::review));
    ASSERT_TRUE(calls(1));
    const NotifyCall& first = server.notified[0];
    EXPECT_EQ(first.replaces, 0u);
    EXPECT_EQ(first.summary, QString::fromUtf8("ATL-1 \u00B7 Ready for your review"));
    EXPECT_EQ(first.body, QStringLiteral("Login &lt;b&gt;fix&lt;/b&gt;")) << "a task's title became markup on the desktop";
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("tarvo-zezuzoz"));
    EXPECT_EQ(first.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open"), QStringLiteral("open"), QStringLiteral("Open"),
                                          QStringLiteral("snooze"), QStringLiteral("Snooze 1 hour")}));
    ASSERT_TRUE(livetest::waitUntil([&] { return desktop->idOf(QStringLiteral("ATL-1")) != 0; }));

    notifier->notify(wireTask("ATL-1", "Login fix"), because(NotificationReason::Kind::approval));
    ASSERT_TRUE(calls(2));
    EXPECT_EQ(server.notified[1].replaces, desktop->idOf(QStringLiteral("ATL-1")));

    NotificationReason mention = because(NotificationReason::Kind::mention);
    mention.author = "Mira";
    mention.text = "look";
    notifier->notify(wireTask("ATL-1", "Login fix"), mention);
    notifier->notify(wireTask("ATL-1", "Login fix"), mention);
    ASSERT_TRUE(calls(4));
    EXPECT_EQ(server.notified[2].replaces, 0u) << "mentions stay beside each other";
    EXPECT_EQ(server.notified[3].replaces, 0u);

    notifier->withdraw("ATL-1");
    ASSERT_TRUE(livetest::waitUntil([&] { return !server.closed.empty(); }));
    EXPECT_EQ(server.closed.front(), 1u);
}

TEST_F(DesktopBanners, OffFrontmostSnoozedAndQuietPostNothingAndAHeldBannerShowsOnceLater)
{
    frontmost = true;
    notifier->notify(wireTask("ATL-2", "Two"), because(NotificationReason::Kind::review));
    frontmost = false;
    state().preferences().setNotificationSnooze(NotificationSnooze{false, std::nullopt});
    notifier->notify(wireTask("ATL-3", "Three"), because(NotificationReason::Kind::review));
    state().preferences().setNotificationSnooze(NotificationSnooze{true, std::nullopt});
    // Held while off, and shown when switched back on.
    ASSERT_TRUE(calls(1));
    EXPECT_EQ(server.notified[0].summary.left(5), QStringLiteral("ATL-3"));

    state().preferences().snoozeNotifications(clock.wallNow() + 1h);
    notifier->notify(wireTask("ATL-4", "Four"), because(NotificationReason::Kind::review));
    notifier->notify(wireTask("ATL-4", "Four"), because(NotificationReason::Kind::approval));
    notifier->notify(wireTask("ATL-5", "Five"), because(NotificationReason::Kind::review));
    notifier->withdraw("ATL-5");
    EXPECT_EQ(notifier->heldCount(), 1u) << "a task that no longer needs the person still waits";
    clock.advance(1h + 2s);
    ASSERT_TRUE(calls(2));
    EXPECT_EQ(server.notified[1].summary, QString::fromUtf8("ATL-4 \u00B7 Plan ready to approve"));
    EXPECT_EQ(notifier->heldCount(), 0u);

    // Quiet from 13:00 to 15:00 UTC, and now is just past 13:00: the banner waits for 15:00.
    notifier->setQuietHours(Wire::QuietHours{"UTC", {Wire::QuietWindow{{0, 1, 2, 3, 4, 5, 6}, 780, 900}}});
    notifier->notify(wireTask("ATL-6", "Six"), because(NotificationReason::Kind::review));
    EXPECT_EQ(notifier->heldCount(), 1u);
    clock.advance(2h);
    ASSERT_TRUE(calls(3));
    EXPECT_EQ(server.notified[2].summary.left(5), QStringLiteral("ATL-6"));
    clock.advance(10min);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.notified.size(), 3u) << "a held banner showed twice";
}

TEST_F(DesktopBanners, TheBannersButtonsOpenTheTaskOrSnoozeWithoutUndoingOff)
{
    NotificationReason hand = because(NotificationReason::Kind::hand);
    notifier->notify(wireTask("ATL-7", "Seven"), hand);
    ASSERT_TRUE(calls(1));
    ASSERT_TRUE(livetest::waitUntil([&] { return desktop->idOf(QStringLiteral("ATL-7")) != 0; }));
    QSignalSpy opened(notifier.get(), &DesktopNotifier::opened);
    server.press(serverSide, desktop->idOf(QStringLiteral("ATL-7")), QStringLiteral("default"));
    ASSERT_TRUE(livetest::waitUntil([&] { return opened.count() == 1; }));
    const auto opening = opened.front().front().value<NotificationOpening>();
    EXPECT_EQ(opening, (NotificationOpening{"ATL-7", true, true}));

    server.press(serverSide, desktop->idOf(QStringLiteral("ATL-7")), QStringLiteral("snooze"));
    ASSERT_TRUE(livetest::waitUntil([&] { return state().preferences().notificationSnooze().snoozedUntil.has_value(); }));
    EXPECT_EQ(*state().preferences().notificationSnooze().snoozedUntil, clock.wallNow() + 3600s);

    state().preferences().setNotificationSnooze(NotificationSnooze{false, std::nullopt});
    server.press(serverSide, desktop->idOf(QStringLiteral("ATL-7")), QStringLiteral("snooze"));
    server.press(serverSide, desktop->idOf(QStringLiteral("ATL-7")), QStringLiteral("open"));
    ASSERT_TRUE(livetest::waitUntil([&] { return opened.count() == 2; }));
    EXPECT_FALSE(state().preferences().notificationSnooze().enabled) << "an old banner's snooze switched notifications back on";
}

TEST(DesktopBannersWithoutServer, ABannerToADesktopWithoutAServerIsDroppedQuietly)
{
    TARVO_REQUIRE_PROGRAMS(PrivateSessionBus::available(), "dbus-daemon (Debian package dbus)");
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    DesktopNotifications desktop(bus.connect(QStringLiteral("lonely")), QStringLiteral("tarvo-zezuzoz"));
    desktop.post({QStringLiteral("ATL-1"), QStringLiteral("Title"), QStringLiteral("Body"), {}});
    desktop.post({QStringLiteral("ATL-1"), QStringLiteral("Title"), QStringLiteral("Body again"), {}});
    desktop.withdraw(QStringLiteral("ATL-1"));
    EXPECT_TRUE(livetest::waitUntil([&] { return desktop.idOf(QStringLiteral("ATL-1")) == 0; }));
}

} // namespace

#include "DesktopNotifierTests.moc"
