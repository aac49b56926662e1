#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/Views/Notify/NotificationMenu.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QMenu>

#include <memory>

namespace {

using namespace std::chrono_literals;

class NotificationBellTest : public statetest::StateFixture {
protected:
    void SetUp() override { clock.setWall(std::chrono::system_clock::time_point(std::chrono::seconds(1798459200))); }
    NotificationBell& bell()
    {
        if (!m_bell)
            m_bell = std::make_unique<NotificationBell>(state());
        return *m_bell;
    }
    QStringList entries()
    {
        QMenu menu;
        NotificationMenu::fill(menu, state());
        QStringList titles;
        for (QAction* action : menu.actions())
            titles.append(action->text());
        return titles;
    }
    void choose(const QString& title)
    {
        QMenu menu;
        NotificationMenu::fill(menu, state());
        for (QAction* action : menu.actions())
            if (action->text() == title)
                return action->trigger();
        ADD_FAILURE() << "no entry " << title.toStdString();
    }

    std::unique_ptr<NotificationBell> m_bell;
};

TEST_F(NotificationBellTest, SnoozingTurningOffAndResumingMoveTheBell)
{
    EXPECT_TRUE(bell().showsOn());
    EXPECT_EQ(bell().toolTip(), QStringLiteral("Notifications on"));
    EXPECT_EQ(entries(), (QStringList{"Snooze 30 Minutes", "Snooze 1 Hour", "Snooze 4 Hours", "Snooze Until Tomorrow, 9 AM", "",
                                      "Turn Off Notifications"}));
    choose(QStringLiteral("Snooze 4 Hours"));
    EXPECT_EQ(state().preferences().notificationSnooze().snoozedUntil, clock.wallNow() + 4h);
    EXPECT_FALSE(bell().showsOn());
    EXPECT_TRUE(bell().toolTip().startsWith(QStringLiteral("Snoozed until ")));
    EXPECT_EQ(entries().back(), QStringLiteral("Resume Notifications"));
    choose(QStringLiteral("Resume Notifications"));
    EXPECT_TRUE(bell().showsOn());
    choose(QStringLiteral("Turn Off Notifications"));
    EXPECT_FALSE(state().preferences().notificationSnooze().enabled);
    EXPECT_EQ(bell().toolTip(), QStringLiteral("Notifications off"));
    // A snooze chosen while off switches notifications back on, paused.
    choose(QStringLiteral("Snooze 30 Minutes"));
    EXPECT_TRUE(state().preferences().notificationSnooze().enabled);
    EXPECT_EQ(state().preferences().notificationSnooze().snoozedUntil, clock.wallNow() + 30min);
}

TEST_F(NotificationBellTest, TheMembersQuietHoursSilenceTheBellUntilTheyEnd)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    // Quiet every day from 12:00 to 12:30 UTC; now is 12:00.
    first.quietHours = Wire::QuietHours{"UTC", {Wire::QuietWindow{{0, 1, 2, 3, 4, 5, 6}, 720, 750}}};
    livetest::FakeSocket socket = live(first);
    ASSERT_TRUE(livetest::waitUntil([&] { return NotificationMenu::quietHours(state()).has_value(); }));
    bell().refresh();
    EXPECT_FALSE(bell().showsOn());
    EXPECT_TRUE(bell().toolTip().startsWith(QStringLiteral("Quiet hours until ")));
    EXPECT_EQ(entries().back(), QStringLiteral("Resume Notifications"));
    choose(QStringLiteral("Resume Notifications"));
    EXPECT_FALSE(bell().showsOn()) << "resuming does not end the member's quiet hours";
    clock.advance(31min);
    EXPECT_TRUE(bell().showsOn()) << "the bell did not follow the end of the quiet hours";
    EXPECT_EQ(bell().toolTip(), QStringLiteral("Notifications on"));
}

TEST_F(NotificationBellTest, RendersTheBellsMenu)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("notification-menu"), [&] {
        auto menu = std::make_unique<QMenu>();
        NotificationMenu::fill(*menu, state());
        menu->adjustSize();
        return menu;
    }));
}

} // namespace
