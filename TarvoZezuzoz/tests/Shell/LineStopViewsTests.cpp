// The stopped line in the window's chrome: the top bar's pill and the banner under the top bar,
// signed in to the fake factory with its merge holds.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/FittedText.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Views/Shared/LineStopViews.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <functional>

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

    std::vector<boost::json::value> holdsSent(const livetest::FakeSocket& socket)
    {
        std::vector<boost::json::value> frames;
        for (const auto& frame : sent(socket))
            if (const auto* object = frame.if_object(); object && object->at("type").as_string() == "repos.holdMerges")
                frames.push_back(frame);
        return frames;
    }

    // Goals with three repositories between them, one of them held.
    static Wire::ServerToClientSnapshot withRepos(std::uint64_t heldAt)
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.goals[0].repo = "acme/api";
        first.goals[1].repos = {"acme/web", "acme/docs"};
        first.mergeHolds = std::vector<Wire::MergeHold>{{"acme/docs", "flaky deploy", "mira", heldAt}};
        return first;
    }

    QWidget* popover() { return window().findChild<QWidget*>(QStringLiteral("StopTheLinePopover")); }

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

// The pill, the banner and the popover's note share the failure red of failed checks, not the
// cancelled state's.
TEST_F(LineStopViewsTest, TheLineStopIsDrawnInTheFailureRed)
{
    const std::vector<std::pair<Scheme, QColor>> rows{{Scheme::light, QColor(0xCF, 0x22, 0x2E)}, {Scheme::dark, QColor(0xF8, 0x51, 0x49)}};
    ChromeButton quiet(ChromeButton::Face{});
    LineStopViews::dress(quiet, {}, true);
    ChromeButton stopped(ChromeButton::Face{});
    LineStopViews::dress(stopped, {Wire::MergeHold{"acme/web", "incident", "mira", 1}}, true);
    for (const auto& [scheme, red] : rows) {
        SCOPED_TRACE(schemeName(scheme));
        EXPECT_EQ(LineStopViews::failed().in(scheme), red);
        EXPECT_EQ(quiet.face().textColor.in(scheme), red);
        ASSERT_TRUE(stopped.face().fill);
        EXPECT_EQ(stopped.face().fill->in(scheme), red);
    }
}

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
    ASSERT_SOON(shows(QStringLiteral("LineStoppedBanner")));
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

// The age of a hold is true as time goes by, not only when the factory sent the hold: on the banner
// and in the open popover.
TEST_F(LineStopViewsTest, TheHoldsAgeTicksOnWhileItShows)
{
    clock.setWall(wallClock);
    livetest::FakeSocket socket = live();
    window({1400, 860});
    hold(socket, {Wire::MergeHold{"acme/api", "flaky deploys", "ana", nowMs() - 90'000}});
    ASSERT_SOON(shows(QStringLiteral("LineStoppedBanner")));
    state().sheets().setShowsStopTheLine(true);
    ASSERT_SOON(popover() != nullptr);
    const struct {
        const char* place;
        std::function<QString()> shown;
        QString before;
        QString after;
    } places[] = {
        {"banner", [&] { return find<QLabel>(QStringLiteral("lineStopped.text"))->toolTip(); },
            QStringLiteral("Merges into acme/api are on hold: flaky deploys \u00B7 ana, 1m ago"),
            QStringLiteral("Merges into acme/api are on hold: flaky deploys \u00B7 ana, 11m ago")},
        {"popover", [&] { return popover()->findChild<QLabel*>(QStringLiteral("stopLine.holdDetail"))->text(); },
            QStringLiteral("flaky deploys \u00B7 ana, 1m ago"), QStringLiteral("flaky deploys \u00B7 ana, 11m ago")},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.place);
        EXPECT_EQ_SOON(place.shown(), place.before);
    }
    wallClock += std::chrono::minutes(10);
    clock.setWall(wallClock);
    ASSERT_TRUE(timers->fire("ages"));
    for (const auto& place : places) {
        SCOPED_TRACE(place.place);
        EXPECT_EQ_SOON(place.shown(), place.after);
    }
}

// However long the reason, the banner keeps to one line: its bold lead whole, what is held cut at
// its end with an ellipsis, and the lift control beside it.
TEST_F(LineStopViewsTest, ALongReasonStaysOnOneLineCutAtItsEnd)
{
    livetest::FakeSocket socket = live();
    window({720, 620});
    const std::string reason = "the deploy of the billing service broke checkout for every customer in the European region, "
                               "rolling back and watching the error rate before anything merges again";
    hold(socket, {Wire::MergeHold{"acme/api", reason, "ana", nowMs()}});
    ASSERT_SOON(shows(QStringLiteral("LineStoppedBanner")));
    settle();
    auto* banner = find<QWidget>(QStringLiteral("LineStoppedBanner"));
    EXPECT_EQ(banner->height(), LineStoppedBanner::barHeight);

    auto* lead = find<ThemedLabel>(QStringLiteral("lineStopped.lead"));
    ASSERT_NE(lead, nullptr) << "the lead is drawn on its own, never cut";
    EXPECT_EQ(lead->text(), QStringLiteral("Line stopped: "));
    EXPECT_TRUE(lead->font().bold());
    EXPECT_GE(lead->width(), lead->sizeHint().width());

    auto* text = find<ThemedLabel>(QStringLiteral("lineStopped.text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), text->toolTip()) << "the whole line stays readable in its tooltip";
    EXPECT_TRUE(text->elidedAtEnd());
    EXPECT_FALSE(FittedText::fits(text->font(), text->text(), text->contentsRect().width())) << "the reason is longer than the bar";
    EXPECT_TRUE(FittedText::shown(text->font(), text->text(), text->contentsRect().width()).endsWith(QChar(0x2026)));
    auto* lift = find<QWidget>(QStringLiteral("lineStopped.lift"));
    EXPECT_LE(text->geometry().right(), lift->geometry().left());
    EXPECT_LE(lift->geometry().right(), banner->width());
    render("long-reason");
}

TEST_F(LineStopViewsTest, SeveralHoldsAreShownInThePopover)
{
    livetest::FakeSocket socket = live();
    window({1400, 860});
    hold(socket, {Wire::MergeHold{"acme/api", "flaky deploys", "ana", nowMs()}, Wire::MergeHold{"acme/web", "freeze", "bo", nowMs()}});
    EXPECT_EQ_SOON(find<ChromeButton>(QStringLiteral("topbar.stopLine"))->face().label, QStringLiteral("Line stopped · 2 repos"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lineStopped.text"))->toolTip(), QStringLiteral("Merges into 2 repos are on hold"));
    EXPECT_FALSE(shows(QStringLiteral("lineStopped.lift")));
    render("several");
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("lineStopped.show")), Qt::LeftButton);
    settle();
    EXPECT_SOON(state().sheets().showsStopTheLine());
    EXPECT_SOON(window().findChild<QWidget*>(QStringLiteral("StopTheLinePopover")) != nullptr);

    window().resize(1000, 800);
    settle();
    auto* pill = find<ChromeButton>(QStringLiteral("topbar.stopLine"));
    EXPECT_TRUE(pill->face().label.isEmpty()) << "narrow, only the hand shows";
    EXPECT_EQ(pill->accessibleName(), QStringLiteral("Line stopped · 2 repos"));
}

TEST_F(LineStopViewsTest, ThePopoverPicksARepositoryTakesAReasonAndStopsTheLine)
{
    livetest::FakeSocket socket = live(withRepos(nowMs()));
    window({1400, 860});
    state().setDestination(Destination::goal("g2"));
    state().sheets().setShowsStopTheLine(true);
    settle();
    QWidget* shown = popover();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("stopLine.heading"))->text(), QStringLiteral("Stop another repo"));
    EXPECT_EQ(shown->findChildren<QWidget*>(QStringLiteral("stopLine.hold")).size(), 1);

    auto* picker = shown->findChild<QComboBox*>(QStringLiteral("stopLine.repo"));
    ASSERT_NE(picker, nullptr);
    QStringList entries;
    for (int index = 0; index < picker->count(); ++index)
        if (!picker->itemText(index).isEmpty())
            entries << picker->itemText(index);
    EXPECT_EQ(entries, (QStringList{"acme/web", "acme/api", "acme/docs (on hold)", "All goal repos (3)"}));
    EXPECT_EQ(picker->currentText(), QStringLiteral("acme/web")) << "the goal in view comes first and is picked";
    auto* stop = shown->findChild<QPushButton*>(QStringLiteral("stopLine.stop"));
    EXPECT_FALSE(stop->isEnabled()) << "no reason yet";

    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_End);
    settle();
    EXPECT_EQ_SOON(state().sheets().stopLineTarget(), LineStop::Target::allGoalRepos());
    EXPECT_EQ_SOON(stop->text(), QStringLiteral("Stop 2 repos"));

    auto* reason = shown->findChild<QLineEdit*>(QStringLiteral("stopLine.reason"));
    QTest::keyClicks(reason, QString(201, QLatin1Char('x')));
    settle();
    EXPECT_EQ_SOON(shown->findChild<QLabel*>(QStringLiteral("stopLine.note"))->text(), QStringLiteral("Keep it to 200 characters."));
    EXPECT_SOON(!stop->isEnabled());
    reason->clear();
    QTest::keyClicks(reason, QStringLiteral(" Incident #42 "));
    settle();
    EXPECT_EQ_SOON(state().sheets().stopLineReason(), " Incident #42 ");
    EXPECT_SOON(stop->isEnabled());
    EXPECT_SOON(shown->findChild<QLabel*>(QStringLiteral("stopLine.note"))->isHidden());
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        QString name = QStringLiteral("stop-the-line-popover-");
        name += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(drawInScheme(*shown, scheme).save(renderPath(name)));
    }

    QTest::keyClick(reason, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return holdsSent(socket).size() == 2; }, 20000));
    EXPECT_EQ(holdsSent(socket)[0], livetest::json(R"({"type":"repos.holdMerges","repo":"acme/api","reason":"Incident #42"})"));
    EXPECT_EQ(holdsSent(socket)[1], livetest::json(R"({"type":"repos.holdMerges","repo":"acme/web","reason":"Incident #42"})"));
    settle();
    EXPECT_SOON(!state().sheets().showsStopTheLine());
    EXPECT_TRUE(QTest::qWaitFor([&] { return popover() == nullptr; }, 20000));
}

// A headless picture draws the popover under the pill.
TEST_F(LineStopViewsTest, HeadlessSnapshotsKnowWhereThePopoverHangs)
{
    livetest::FakeSocket socket = live(withRepos(nowMs()));
    window({1400, 860});
    HeadlessAnchor::setRecording(true);
    state().sheets().setShowsStopTheLine(true);
    settle();
    ASSERT_SOON(popover() != nullptr);
    auto* pill = find<ChromeButton>(QStringLiteral("topbar.stopLine"));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(HeadlessAnchor::current(), HeadlessAnchor::inWindow(*pill, pill->rect()));
    state().sheets().setShowsStopTheLine(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !HeadlessAnchor::current().has_value(); }, 20000));
    HeadlessAnchor::setRecording(false);
}

TEST_F(LineStopViewsTest, ThePopoverSaysWhenEverythingPickedIsHeldAndWhenThereAreNoRepositories)
{
    livetest::FakeSocket socket = live(withRepos(nowMs()));
    window({1400, 860});
    state().sheets().setStopLineTarget(LineStop::Target::ofRepo("acme/docs"));
    state().sheets().setStopLineReason("freeze");
    state().sheets().setShowsStopTheLine(true);
    settle();
    ASSERT_SOON(popover() != nullptr);
    EXPECT_EQ(popover()->findChild<QLabel*>(QStringLiteral("stopLine.note"))->text(), QStringLiteral("Already on hold."));
    EXPECT_FALSE(popover()->findChild<QPushButton*>(QStringLiteral("stopLine.stop"))->isEnabled());
    EXPECT_EQ(popover()->findChild<QLineEdit*>(QStringLiteral("stopLine.reason"))->text(), QStringLiteral("freeze"))
        << "what was typed before is still there";
    QTest::mouseClick(popover()->findChild<QPushButton*>(QStringLiteral("stopLine.cancel")), Qt::LeftButton);
    settle();
    EXPECT_SOON(!state().sheets().showsStopTheLine());
    EXPECT_EQ_SOON(state().sheets().stopLineReason(), "freeze") << "cancel keeps the reason";
    EXPECT_TRUE(QTest::qWaitFor([&] { return popover() == nullptr; }, 20000));
    EXPECT_SOON(holdsSent(socket).empty());
}

TEST_F(LineStopViewsTest, WithoutRepositoriesThePopoverSaysWhereGoalsPickThem)
{
    live();
    window({1400, 860});
    state().sheets().setShowsStopTheLine(true);
    settle();
    ASSERT_SOON(popover() != nullptr);
    EXPECT_EQ(popover()->findChild<QLabel*>(QStringLiteral("stopLine.heading"))->text(), QStringLiteral("Stop the line"));
    EXPECT_NE(popover()->findChild<QLabel*>(QStringLiteral("stopLine.noRepos")), nullptr);
    EXPECT_EQ(popover()->findChild<QComboBox*>(QStringLiteral("stopLine.repo")), nullptr);
}

} // namespace
