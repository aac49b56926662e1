#include "SidebarFixture.h"

#include <TarvoZezuzoz/State/Preferences.h>

namespace sidebartest {
namespace {

class SidebarRenderTest : public SidebarFixture {
protected:
    // Draws the sidebar in both schemes; the sidebar's own background is the column's.
    bool renderSidebar(const QString& name)
    {
        bool written = true;
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            sidebar().setPalette(Theme::palette(scheme));
            sidebar().setAutoFillBackground(true);
            QPalette background = sidebar().palette();
            background.setColor(QPalette::Window, Theme::sidebarBG.in(scheme));
            sidebar().setPalette(background);
            settle();
            written = sidebar().grab().toImage().save(renderPath(name + QLatin1Char('-') + QLatin1String(schemeName(scheme)))) && written;
        }
        return written;
    }
};

TEST_F(SidebarRenderTest, DemoData)
{
    state().setDestination(Destination::goal(ZezuzozData::activeGoals(liveData).front().id));
    state().preferences().setNotificationSnooze(NotificationSnooze{true, clock.wallNow() + 2h});
    EXPECT_TRUE(renderSidebar(QStringLiteral("sidebar-demo")));
}

TEST_F(SidebarRenderTest, SignedIn)
{
    Wire::ServerToClientSnapshot first = followedSnapshot();
    first.me.role = "admin";
    first.members[0].role = "admin";
    first.members[1].name = "Mira Holt";
    first.online = {Wire::Presence{"mira", "t2", 0, true}};
    Wire::Machine mine;
    mine.id = "m1";
    mine.name = "studio";
    mine.owner = "tester";
    mine.online = true;
    mine.capacity = 4;
    mine.sessions.resize(1);
    first.machines = {mine};
    auto socket = liveSidebar(first);
    state().setDestination(Destination(Destination::Kind::docs));
    EXPECT_TRUE(renderSidebar(QStringLiteral("sidebar-signed-in")));
}

} // namespace
} // namespace sidebartest
