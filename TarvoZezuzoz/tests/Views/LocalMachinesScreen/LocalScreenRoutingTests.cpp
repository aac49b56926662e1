// The window's page area shows the local machines screen for the machines destination while no
// factory is signed in, and the live machines screen once one is.

#include <TarvoZezuzoz/tests/Views/LocalMachinesScreen/LocalScreenFixture.h>

#include <TarvoZezuzoz/Views/Machines/LiveMachinesView.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>

namespace localscreentest {
namespace {

class LocalScreenRoutingTest : public LocalScreenFixture {
protected:
    DestinationRouter& router()
    {
        if (!m_router) {
            m_router = std::make_unique<DestinationRouter>(state());
            m_router->resize(1200, 800);
            m_router->show();
        }
        m_router->flush();
        settle();
        return *m_router;
    }

    void TearDown() override
    {
        m_router.reset();
        LocalScreenFixture::TearDown();
    }

    std::unique_ptr<DestinationRouter> m_router;
};

TEST_F(LocalScreenRoutingTest, SignedOutTheMachinesPageIsTheLocalScreenAndSignedInTheLiveOne)
{
    state().setDestination(Destination(Destination::Kind::machines));
    ASSERT_NE(qobject_cast<MachinesView*>(router().page()), nullptr);
    EXPECT_EQ(router().page()->findChild<QWidget*>(QStringLiteral("page.empty")), nullptr) << "no placeholder";

    goLiveWith();
    ASSERT_TRUE(livetest::waitUntil([&] { return qobject_cast<LiveMachinesView*>(router().page()) != nullptr; }));
    EXPECT_EQ(router().page()->findChild<MachinesView*>(), nullptr);
}

} // namespace
} // namespace localscreentest
