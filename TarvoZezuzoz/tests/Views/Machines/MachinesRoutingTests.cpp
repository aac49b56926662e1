// The window's page area routes the machines destination to the local machines screen while no
// factory is signed in and to the live machines screen once one is, a session opened there to the
// live session screen, and back.

#include <TarvoZezuzoz/tests/Views/Machines/MachinesScreenFixture.h>

#include <TarvoZezuzoz/State/LiveSessionShown.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/OpenSession.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/Views/Machines/MachinesView.h>
#include <TarvoZezuzoz/Views/Sessions/LiveSessionScreen.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>

namespace machinesscreentest {
namespace {

class MachinesRoutingTest : public MachinesScreenFixture {
protected:
    DestinationRouter& router()
    {
        if (!m_router) {
            m_router = std::make_unique<DestinationRouter>(state());
            m_router->resize(1200, 800);
            m_router->show();
            m_router->flush();
            settle();
        }
        return *m_router;
    }

    QString pageName()
    {
        router().flush();
        settle();
        return router().page() ? router().page()->objectName() : QString();
    }

    bool showsSession()
    {
        router().flush();
        return qobject_cast<LiveSessionScreen*>(router().page()) != nullptr;
    }

    void TearDown() override
    {
        m_router.reset();
        MachinesScreenFixture::TearDown();
    }

    std::unique_ptr<DestinationRouter> m_router;
};

TEST_F(MachinesRoutingTest, SignedOutTheMachinesPageIsTheLocalScreenAndSignedInTheLiveOne)
{
    state().setDestination(Destination(Destination::Kind::machines));
    ASSERT_EQ(pageName(), QStringLiteral("MachinesView"));
    EXPECT_EQ(router().page()->findChild<QWidget*>(QStringLiteral("page.empty")), nullptr) << "no placeholder";

    goLiveWith(threeMachines());
    ASSERT_TRUE(waitUntil([&] { return pageName() == QStringLiteral("LiveMachinesView"); }));
    EXPECT_EQ(router().page()->findChild<MachinesView*>(), nullptr);
}

TEST_F(MachinesRoutingTest, SignedInMachinesShowTheLiveScreenAndItsSessionsOpenInItsPlace)
{
    goLiveWith(threeMachines());
    state().setDestination(Destination(Destination::Kind::machines));
    ASSERT_EQ(pageName(), QStringLiteral("LiveMachinesView"));
    static_cast<LiveMachinesView*>(router().page())->open({"m1", "s2"});
    ASSERT_TRUE(showsSession());
    emit static_cast<LiveSessionScreen*>(router().page())->back();
    EXPECT_EQ(pageName(), QStringLiteral("LiveMachinesView"));
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::machines);
}

TEST_F(MachinesRoutingTest, ARequestMadeElsewhereOpensWhenTheMachinesPageShows)
{
    goLiveWith(threeMachines());
    state().setDestination(Destination(Destination::Kind::inbox));
    router();
    state().popovers().setOpeningLiveSession(OpenSession{"m2", "s3"});
    EXPECT_NE(pageName(), QStringLiteral("LiveMachinesView"));
    EXPECT_TRUE(state().popovers().openingLiveSession()) << "kept until the screen shows";
    state().setDestination(Destination(Destination::Kind::machines));
    ASSERT_TRUE(waitUntil([&] { return showsSession(); }));
    EXPECT_EQ(*state().navigation().liveSessionShown(), (LiveSessionShown{"m2", "s3"}));
    EXPECT_FALSE(state().popovers().openingLiveSession());
}

} // namespace
} // namespace machinesscreentest
