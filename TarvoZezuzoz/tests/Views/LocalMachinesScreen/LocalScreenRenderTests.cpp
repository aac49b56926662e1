// Pictures of the machines screen over the demo seeds, wide and narrow, and of the stranded
// banners, in both schemes, for a person to look at.

#include <TarvoZezuzoz/tests/Views/LocalMachinesScreen/LocalScreenFixture.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

namespace localscreentest {
namespace {

class LocalScreenRenderTest : public LocalScreenFixture {
protected:
    // A banner alone in a column 820 wide, as the screen would place it.
    void renderBanner(const QString& name, const std::function<QWidget*()>& make)
    {
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("localmachinesscreen-") + name, [&] {
            auto holder = std::make_unique<QWidget>();
            auto* column = new QVBoxLayout(holder.get());
            column->setContentsMargins(20, 20, 20, 20);
            QWidget* banner = make();
            banner->setParent(holder.get());
            column->addWidget(banner);
            holder->resize(860, holder->heightForWidth(860) > 0 ? holder->heightForWidth(860) : holder->sizeHint().height());
            return holder;
        }));
    }
};

TEST_F(LocalScreenRenderTest, TheDemoScreenWide)
{
    state().resizeWindow(1600);
    renderScreen(QStringLiteral("demo-wide"), 1280);
}

TEST_F(LocalScreenRenderTest, TheDemoScreenNarrow)
{
    state().resizeWindow(1000);
    renderScreen(QStringLiteral("demo-narrow"), 760);
}

TEST_F(LocalScreenRenderTest, TheOfflineBannerWithRowsOfEachKind)
{
    state().demo().setMachines({localScreenMachine("oskar-mbp", ZezuzozData::oskar(), Machine::Offline{"7m"},
                                            {localScreenSession("DOC-7", Session::Kind::team, localScreenStranded("~40 lines in step 3", "3m")),
                                             localScreenSession("BIL-91", Session::Kind::personal, localScreenStranded())})});
    renderBanner(QStringLiteral("offline-banner"), [&] { return new OfflineBanner(state(), "oskar-mbp"); });
}

TEST_F(LocalScreenRenderTest, TheTaskPageBannerOfALocallyStrandedTask)
{
    renderBanner(QStringLiteral("task-banner"), [&] { return new StrandedTaskBanner(state(), "DOC-7"); });
}

TEST_F(LocalScreenRenderTest, TheLiveBannerOfATaskWhoseMachineWentOffline)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Machine machine;
    machine.id = "m1";
    machine.name = "studio";
    machine.owner = "tester";
    machine.online = false;
    machine.lastSeen = localScreenMsAgo(state().clock().wallNow(), 12min);
    first.machines = {machine};
    Wire::Task task = livetest::task("t1", "g1", "Rate-limit the sign-in form");
    task.state = Wire::TaskState::building;
    task.worker = Wire::Worker{Wire::Role::builder, "claude", "m1", "s1", 0};
    task.machine = "m1";
    first.tasks = {task};
    goLiveWith(std::move(first));
    renderBanner(QStringLiteral("live-banner"), [&] { return new LiveStrandedBanner(state(), "t1"); });
}

} // namespace
} // namespace localscreentest
