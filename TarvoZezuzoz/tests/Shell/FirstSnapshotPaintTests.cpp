// The goal page the factory's first snapshot brings, made while the loading view had a repaint
// asked for, as its spinner asks one a frame: the page is drawn once, laid out at the page area's
// size, not in the turn that made it and then the whole window again. A board's cards are drawn
// aside before that, while the new page waits under the page in view, drawing nothing.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/Views/Board/ColumnCards.h>
#include <TarvoZezuzoz/Views/Goal/GoalView.h>
#include <TarvoZezuzoz/tests/Support/ApplicationEventWatch.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>

#include <vector>

namespace shelltest {
namespace {

// The size of every goal page at each paint of it whole. A part of the page that changes later
// (a label the data fills in) draws only its own rectangle, in the first paint or, on a loaded
// machine, in a later one: that is no second drawing of the page.
class GoalPagePaints final : public ApplicationEventWatch {
public:
    std::vector<QSize> sizes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            if (const auto* page = qobject_cast<GoalView*>(watched))
                if (static_cast<QPaintEvent*>(event)->rect().contains(page->rect()))
                    sizes.push_back(page->size());
        return false;
    }
};

// The paints of the board's card lists: those while the lists draw nothing on screen are drawings
// aside; the others are the cards on screen.
class CardPaints final : public ApplicationEventWatch {
public:
    int aside = 0;
    int asideAfterScreen = 0;
    std::map<const QObject*, int> onScreen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !qobject_cast<ColumnCards*>(watched->parent()))
            return false;
        if (static_cast<QWidget*>(watched)->updatesEnabled())
            ++onScreen[watched];
        else
            ++(onScreen.empty() ? aside : asideAfterScreen);
        return false;
    }
};

class FirstSnapshotPaintTest : public ShellFixture {};

TEST_F(FirstSnapshotPaintTest, TheGoalPageTheSnapshotBringsIsPaintedOnceLaidOut)
{
    state();
    signIn();
    state().setGoalLayout(GoalLayout::list);
    state().setDestination(Destination::goal("g2"));
    // The page area alone in its window, as the snapshot benchmark shows it.
    DestinationRouter router(state());
    router.setPalette(Theme::palette(Scheme::light));
    router.resize(1400, 900);
    router.show();
    ASSERT_SOON(state().isLoadingZezuzoz() && router.page() && !qobject_cast<GoalView*>(router.page()));
    GoalPagePaints paints;
    // The repaint and the page's making wait for the same turn.
    router.update();
    client().apply(Wire::ServerToClient(livetest::snapshot()));
    ASSERT_SOON(!paints.sizes.empty());
    ASSERT_TRUE(qobject_cast<const GoalView*>(router.page()));
    EXPECT_EQ(paints.sizes.front(), router.size()) << "the page is laid out before it is first drawn";
    // The page is in place once the turns that took the layout's asks have run: only then may a
    // second drawing of the page come.
    ASSERT_SOON(!router.bringsPage());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(paints.sizes.size(), 1u) << "nothing draws the page again";
}

// The page area as its own window, as the snapshot benchmark shows it, or inside one, as the app does.
class FirstBoardPaintTest : public FirstSnapshotPaintTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstBoardPaintTest, TheBoardTheSnapshotBringsIsDrawnOnceAfterItsCardsAreDrawnAside)
{
    state();
    signIn();
    state().setGoalLayout(GoalLayout::board);
    state().setDestination(Destination::goal("g2"));
    auto window = std::make_unique<QWidget>();
    DestinationRouter* router = nullptr;
    if (GetParam()) {
        auto* fill = new QVBoxLayout(window.get());
        fill->setContentsMargins(0, 0, 0, 0);
        router = new DestinationRouter(state(), window.get());
        fill->addWidget(router);
    } else {
        window.reset(router = new DestinationRouter(state()));
    }
    window->setPalette(Theme::palette(Scheme::light));
    window->resize(1400, 900);
    window->show();
    ASSERT_SOON(state().isLoadingZezuzoz() && router->page() && !qobject_cast<GoalView*>(router->page()));
    CardPaints paints;
    router->update();
    Wire::ServerToClientSnapshot snapshot = livetest::snapshot();
    snapshot.tasks = {livetest::task("t2", "g2", "A card"), livetest::task("t3", "g2", "Another card")};
    client().apply(Wire::ServerToClient(std::move(snapshot)));
    ASSERT_SOON(!paints.onScreen.empty()) << "the board is drawn";
    ASSERT_SOON(!router->bringsPage());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(paints.aside, 1) << "the cards are drawn aside first";
    EXPECT_EQ(paints.asideAfterScreen, 0);
    EXPECT_TRUE(std::ranges::all_of(paints.onScreen, [](const auto& paint) { return paint.second == 1; })) << "each card list is drawn once";
}

INSTANTIATE_TEST_SUITE_P(Windows, FirstBoardPaintTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "InsideAWindow" : "AsItsOwnWindow"; });

} // namespace
} // namespace shelltest
