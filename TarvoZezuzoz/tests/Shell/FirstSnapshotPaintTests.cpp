// The goal page the factory's first snapshot brings, made while the loading view had a repaint
// asked for, as its spinner asks one a frame: the page is drawn once, laid out at the page area's
// size, not in the turn that made it and then the whole window again.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/Views/Goal/GoalView.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>

#include <vector>

namespace shelltest {
namespace {

// The size of every goal page at each paint of it whole. A part of the page that changes later
// (a label the data fills in) draws only its own rectangle, in the first paint or, on a loaded
// machine, in a later one: that is no second drawing of the page.
class GoalPagePaints final : public QObject {
public:
    GoalPagePaints() { QCoreApplication::instance()->installEventFilter(this); }
    ~GoalPagePaints() override { QCoreApplication::instance()->removeEventFilter(this); }
    GoalPagePaints(const GoalPagePaints&) = delete;
    GoalPagePaints& operator=(const GoalPagePaints&) = delete;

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

class FirstSnapshotPaintTest : public ShellFixture {};

TEST_F(FirstSnapshotPaintTest, TheGoalPageTheSnapshotBringsIsPaintedOnceLaidOut)
{
    state().setClient(&client());
    signIn();
    state().preferences().setLayout(GoalLayout::list);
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
    // The page area draws again once the turn that took the layout's asks has run: only then may a
    // second drawing of the page come.
    ASSERT_SOON(router.updatesEnabled());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(paints.sizes.size(), 1u) << "nothing draws the page again";
}

} // namespace
} // namespace shelltest
