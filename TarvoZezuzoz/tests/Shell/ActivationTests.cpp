// Coming back to the app catches up with the factory: the application's state change reaches the
// client, which reconnects when the factory has been silent too long.

#include "ShellFixture.h"

#include <QGuiApplication>

namespace {

using namespace shelltest;

class ActivationTest : public ShellFixture {};

TEST_F(ActivationTest, BecomingActiveAfterALongSilenceReconnects)
{
    live();
    client().followApplicationState(*qGuiApp);
    timers->advance(46s);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(livetest::waitUntil([&] { return accepted > 1; }, 300ms)) << "going to the back changes nothing";
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    nextSocket();
    EXPECT_EQ(accepted, 2u);
    EXPECT_EQ(client().status().phase, LiveConnection::Phase::live) << "the feed stays shown while the new socket opens";
}

} // namespace
