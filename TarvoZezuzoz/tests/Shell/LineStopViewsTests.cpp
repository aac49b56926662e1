// The stopped line in the window's chrome: the top bar's pill and the banner under the top bar,
// signed in to the fake factory with its merge holds.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Views/Shell/ChromeButton.h>
#include <TarvoZezuzoz/Views/Shell/LineStopViews.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QMessageBox>

namespace {

using namespace shelltest;

class LineStopViewsTest : public ShellFixture {
protected:
    void hold(livetest::FakeSocket& socket, std::vector<Wire::MergeHold> holds)
    {
        const std::size_t count = holds.size();
        Wire::ServerToClientMergeHoldsUpdated update;
        update.holds = std::move(holds);
        deliver(socket, Wire::ServerToClient(update), [&] { return client().feed().mergeHolds().size() == count; });
        settle();
    }

    std::uint64_t nowMs() const
    {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count());
    }

    int releases(const livetest::FakeSocket& socket)
    {
        int count = 0;
        for (const auto& frame : sent(socket))
            if (const auto* object = frame.if_object(); object && object->at("type").as_string() == "repos.releaseMerges")
                ++count;
        return count;
    }

    void render(const char* name)
    {
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            window().setPalette(Theme::palette(scheme));
            settle();
            QString file = QStringLiteral("line-stopped-");
            file += QLatin1String(name);
            file += QLatin1Char('-');
            file += QLatin1String(schemeName(scheme));
            EXPECT_TRUE(window().grab().toImage().save(renderPath(file)));
        }
    }
};

TEST_F(LineStopViewsTest, WithoutAFactoryThereIsNoPillAndNoBanner)
{
    launch({"app", "-mock", "YES"});
    window();
    EXPECT_FALSE(shows(QStringLiteral("topbar.stopLine")));
    EXPECT_FALSE(shows(QStringLiteral("LineStoppedBanner")));
}

TEST_F(LineStopViewsTest, OneHoldIsLiftedAfterItsConfirmation)
{
    livetest::FakeSocket socket = live();
    window({1400, 860});
    ASSERT_TRUE(shows(QStringLiteral("topbar.stopLine")));
    EXPECT_EQ(find<ChromeButton>(QStringLiteral("topbar.stopLine"))->face().label, QStringLiteral("Stop the line"));
    EXPECT_FALSE(shows(QStringLiteral("LineStoppedBanner")));

    hold(socket, {Wire::MergeHold{"acme/api", "flaky deploys", "ana", nowMs()}});
    ASSERT_TRUE(shows(QStringLiteral("LineStoppedBanner")));
    EXPECT_EQ(find<ChromeButton>(QStringLiteral("topbar.stopLine"))->face().label, QStringLiteral("Line stopped · acme/api"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lineStopped.text"))->toolTip(),
              QStringLiteral("Merges into acme/api are on hold: flaky deploys · ana, just now"));
    EXPECT_TRUE(shows(QStringLiteral("lineStopped.lift")));
    EXPECT_FALSE(shows(QStringLiteral("lineStopped.show")));
    render("one");

    struct Row {
        const char* name;
        const char* button;
        int releases;
    };
    const Row rows[] = {{"cancelled", "lift.cancel", 0}, {"confirmed", "lift.confirm", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTest::mouseClick(find<QAbstractButton>(QStringLiteral("lineStopped.lift")), Qt::LeftButton);
        auto* box = window().findChild<QMessageBox*>(QStringLiteral("LiftConfirmation"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Lift the hold on acme/api?"));
        QTest::mouseClick(box->findChild<QAbstractButton*>(QString::fromLatin1(row.button)), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window().findChild<QMessageBox*>(QStringLiteral("LiftConfirmation")); }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return releases(socket) == row.releases; }, 20000));
    }
}

TEST_F(LineStopViewsTest, SeveralHoldsAreShownInThePopover)
{
    livetest::FakeSocket socket = live();
    window({1400, 860});
    hold(socket, {Wire::MergeHold{"acme/api", "flaky deploys", "ana", nowMs()}, Wire::MergeHold{"acme/web", "freeze", "bo", nowMs()}});
    EXPECT_EQ(find<ChromeButton>(QStringLiteral("topbar.stopLine"))->face().label, QStringLiteral("Line stopped · 2 repos"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lineStopped.text"))->toolTip(), QStringLiteral("Merges into 2 repos are on hold"));
    EXPECT_FALSE(shows(QStringLiteral("lineStopped.lift")));
    render("several");
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("lineStopped.show")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(state().showsStopTheLine());
    EXPECT_NE(window().findChild<QWidget*>(QStringLiteral("StopTheLinePopover")), nullptr);

    window().resize(1000, 800);
    settle();
    auto* pill = find<ChromeButton>(QStringLiteral("topbar.stopLine"));
    EXPECT_TRUE(pill->face().label.isEmpty()) << "narrow, only the hand shows";
    EXPECT_EQ(pill->accessibleName(), QStringLiteral("Line stopped · 2 repos"));
}

} // namespace
