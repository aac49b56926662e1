// How the window reaches the live session screen: the app state's request to open one session
// puts the screen in the page area over the machines page, and back or any other page closes it.

#include "LiveSessionFixture.h"

#include <TarvoZezuzoz/State/LiveSessionShown.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

namespace livesessiontest {
namespace {

using Route = LiveSessionFixture;

TEST_F(Route, OpensOverTheMachinesPageAndBackCloses)
{
    goLiveAs(person("tester"));
    DestinationRouter router(state());
    router.resize(1000, 600);
    router.show();
    state().setDestination(Destination(Destination::Kind::myTasks));
    router.flush();

    state().openLiveSession(machineId, sessionUuid);
    router.flush();
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::machines);
    auto* shown = qobject_cast<LiveSessionScreen*>(router.page());
    ASSERT_TRUE(shown);
    settle();
    EXPECT_EQ_SOON(shown->findChild<QLabel*>("liveTitle")->text(), "Claude Code");

    QAbstractButton* back = shown->findChild<QAbstractButton*>("liveBack");
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    router.flush();
    EXPECT_FALSE(state().navigation().liveSessionShown());
    EXPECT_FALSE(qobject_cast<LiveSessionScreen*>(router.page()));
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::machines);
}

TEST_F(Route, AnotherPageClosesTheSession)
{
    state().openLiveSession(machineId, sessionUuid);
    ASSERT_TRUE(state().navigation().liveSessionShown());
    EXPECT_EQ(*state().navigation().liveSessionShown(), (LiveSessionShown{machineId, sessionUuid}));
    state().setDestination(Destination(Destination::Kind::inbox));
    EXPECT_FALSE(state().navigation().liveSessionShown());
}

} // namespace
} // namespace livesessiontest
