#include "SidebarFixture.h"
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/GoalList.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include <utility>

namespace sidebartest {
namespace {

class SidebarGoalsTest : public SidebarFixture {
protected:
    // Three followed sample goals, A, B and C in the sidebar's order.
    std::vector<std::string> followThree()
    {
        const auto goals = ZezuzozData::activeGoals(liveData);
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < goals.size(); ++i) {
            state().goals().setFollowing(goals[i], i < 3);
            if (i < 3)
                ids.push_back(goals[i].id);
        }
        state().setDestination(Destination(Destination::Kind::inbox));
        settle();
        return ids;
    }

    QWidget* goalRow(const std::string& id) { return sidebar().goals().row(id); }

    // A drag carrying `data` comes over `target`, moves on it and drops there; whether it was taken.
    bool dropOn(QWidget* target, QMimeData& data)
    {
        const QPoint middle(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(middle, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(middle, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(middle), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        settle();
        return drop.isAccepted();
    }

    bool dragGoal(const std::string& goal, QWidget* target)
    {
        std::unique_ptr<QMimeData> data(sidebar().goals().row(goal)->dragData());
        return dropOn(target, *data);
    }
};

TEST_F(SidebarGoalsTest, DraggingReordersTheRows)
{
    const auto ids = followThree();
    const std::string a = ids[0], b = ids[1], c = ids[2];
    ASSERT_EQ(sidebar().goals().shownIds(), ids);
    struct Case {
        const char* name;
        std::string dragged;
        std::string onto;
        std::vector<std::string> order;
    };
    // Each case starts from the order the one before left.
    const std::vector<Case> cases{
        {"A onto C", a, c, {b, a, c}},
        {"C onto B", c, b, {c, b, a}},
        {"C onto All goals", c, SidebarRules::allGoalsDropId, {b, a, c}},
        {"B onto itself", b, b, {b, a, c}},
        {"B onto the row below", b, a, {b, a, c}},
    };
    for (const Case& row : cases) {
        QWidget* target = row.onto == SidebarRules::allGoalsDropId ? static_cast<QWidget*>(sidebar().goals().allGoalsRow()) : goalRow(row.onto);
        EXPECT_TRUE(dragGoal(row.dragged, target)) << row.name;
        EXPECT_EQ(sidebar().goals().shownIds(), row.order) << row.name;
        EXPECT_EQ(state().goals().sidebarGoals().front().id, row.order.front()) << row.name;
    }
}

TEST_F(SidebarGoalsTest, ABurstDuringADragLeavesTheDraggedRowAndTheRowsMoveWhenItEnds)
{
    const auto ids = followThree();
    QPointer<SidebarGoalRow> dragged = sidebar().goals().row(ids[0]);
    ASSERT_TRUE(dragged);
    std::vector<std::string> duringDrag;
    // The row's drag starts when it makes its QDrag; from then until the drag ends events run
    // inside the drag. Here the goal is dropped on another row and the list changes meanwhile.
    struct WhileDragging : QObject {
        std::function<void()> run;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (run && event->type() == QEvent::ChildAdded && !static_cast<QChildEvent*>(event)->child()->isWidgetType())
                std::exchange(run, nullptr)();
            return false;
        }
    } whileDragging;
    whileDragging.run = [&] {
        std::unique_ptr<QMimeData> data(dragged->dragData());
        dropOn(goalRow(ids[2]), *data);
        const auto goals = ZezuzozData::activeGoals(liveData);
        state().goals().setFollowing(*std::ranges::find(goals, ids[1], &Goal::id), false);
        settle();
        duringDrag = sidebar().goals().shownIds();
    };
    dragged->installEventFilter(&whileDragging);
    const QPoint from(20, dragged->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), dragged->mapToGlobal(QPointF(from)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dragged, &press);
    const QPoint to = from + QPoint(QApplication::startDragDistance() + 10, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), dragged->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dragged, &move);
    ASSERT_TRUE(dragged) << "the dragged row lives through its drag";
    dragged->removeEventFilter(&whileDragging);
    EXPECT_EQ(duringDrag, ids) << "nothing moved while the drag ran";
    settle();
    std::vector<std::string> listed;
    for (const Goal& goal : state().goals().sidebarGoals())
        listed.push_back(goal.id);
    EXPECT_EQ(sidebar().goals().shownIds(), listed) << "the rows follow once the drag ended";
    EXPECT_EQ(sidebar().goals().row(ids[0]), dragged.data()) << "the dragged goal keeps its row";
}

TEST_F(SidebarGoalsTest, ForeignDropsAreRefusedAndChangeNothing)
{
    const auto ids = followThree();
    QMimeData plainText;
    plainText.setText(QString::fromStdString(ids[0]));
    EXPECT_FALSE(dropOn(goalRow(ids[2]), plainText)) << "plain text is no goal";
    QMimeData unknown;
    unknown.setData(QString::fromLatin1(SidebarRules::goalDragType), "no-such-goal");
    EXPECT_FALSE(dropOn(goalRow(ids[2]), unknown));
    EXPECT_EQ(sidebar().goals().shownIds(), ids);
    EXPECT_FALSE(state().goals().mockGoalOrder());
}

TEST_F(SidebarGoalsTest, OnlyTheRowUnderTheDragShowsTheLine)
{
    const auto ids = followThree();
    auto* b = static_cast<SidebarGoalDropRow*>(goalRow(ids[1]));
    auto* c = static_cast<SidebarGoalDropRow*>(goalRow(ids[2]));
    std::unique_ptr<QMimeData> data(sidebar().goals().row(ids[0])->dragData());
    const QPoint middle(10, 10);
    // Qt tells the row left before the row entered.
    QDragEnterEvent overB(middle, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &overB);
    EXPECT_TRUE(b->showsDropLine());
    EXPECT_FALSE(c->showsDropLine());
    QDragLeaveEvent leaveB;
    QApplication::sendEvent(b, &leaveB);
    QDragEnterEvent overC(middle, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c, &overC);
    EXPECT_FALSE(b->showsDropLine());
    EXPECT_TRUE(c->showsDropLine());
    QDragLeaveEvent leaveC;
    QApplication::sendEvent(c, &leaveC);
    EXPECT_FALSE(c->showsDropLine());
    EXPECT_TRUE(dropOn(c, *data));
    for (const std::string& id : ids)
        EXPECT_FALSE(static_cast<SidebarGoalDropRow*>(goalRow(id))->showsDropLine()) << "no line after the drop";
}

TEST_F(SidebarGoalsTest, AnOpenGoalNotFollowedIsListedFadedAndSelected)
{
    const auto goals = ZezuzozData::activeGoals(liveData);
    for (const Goal& goal : goals)
        state().goals().setFollowing(goal, false);
    state().setDestination(Destination::goal(goals[1].id));
    settle();
    ASSERT_EQ_SOON(sidebar().goals().shownIds(), std::vector<std::string>{goals[1].id});
    auto* row = sidebar().goals().row(goals[1].id);
    EXPECT_TRUE(row->isSelected());
    ASSERT_TRUE(row->graphicsEffect());
}

TEST_F(SidebarGoalsTest, ATaskUpdateChangesOnlyItsGoalsCountInPlace)
{
    auto socket = liveSidebar(followedSnapshot());
    ASSERT_EQ(sidebar().goals().shownIds(), (std::vector<std::string>{"g1", "g2"}));
    SidebarGoalRow* launch = sidebar().goals().row("g1");
    SidebarGoalRow* polish = sidebar().goals().row("g2");
    ThemedLabel* launchCount = launch->countLabel();
    ThemedLabel* polishCount = polish->countLabel();
    SidebarNavigationRow* inbox = navRow(Destination::Kind::inbox);
    EXPECT_EQ(launchCount->text(), QStringLiteral("0/1"));
    EXPECT_EQ(polishCount->text(), QStringLiteral("0/1"));
    Wire::Task merged = livetest::task("t1");
    merged.state = Wire::TaskState::merged;
    deliver(socket, Wire::ServerToClientTaskUpdated{merged}, [&] {
        settle();
        return launchCount->text() == QStringLiteral("1/1");
    });
    EXPECT_EQ(sidebar().goals().row("g1"), launch) << "the goal rows were not rebuilt";
    EXPECT_EQ(sidebar().goals().row("g2"), polish);
    EXPECT_EQ(launch->countLabel(), launchCount);
    EXPECT_EQ(polishCount->text(), QStringLiteral("0/1"));
    EXPECT_EQ(navRow(Destination::Kind::inbox), inbox) << "the navigation rows were not rebuilt";
}

TEST_F(SidebarGoalsTest, LoadingShowsThePlaceholderThenNewGoalInAnEmptyFactory)
{
    state();
    signIn();
    livetest::FakeSocket socket = nextSocket();
    sidebar();
    settle();
    EXPECT_SOON(shows(QStringLiteral("sidebar.goals.skeleton")));
    EXPECT_SOON(sidebar().goals().shownIds().empty());
    EXPECT_SOON(!shows(QStringLiteral("sidebar.newGoal")));
    Wire::ServerToClientSnapshot empty = livetest::snapshot();
    empty.goals.clear();
    empty.tasks.clear();
    deliver(socket, Wire::ServerToClient(empty), [&] {
        settle();
        return shows(QStringLiteral("sidebar.newGoal"));
    });
    EXPECT_FALSE(shows(QStringLiteral("sidebar.goals.skeleton")));
    click(find(QStringLiteral("sidebar.newGoal")));
    EXPECT_EQ(state().sheets().goalSheet(), MachineSheet::makeNew());
}

TEST_F(SidebarGoalsTest, AllGoalsRowOpensTheGoalsPage)
{
    sidebar();
    ASSERT_TRUE(shows(sidebar().goals().allGoalsRow()));
    click(sidebar().goals().allGoalsRow());
    EXPECT_EQ(state().navigation().destination(), Destination(Destination::Kind::allGoals));
    EXPECT_TRUE(sidebar().goals().allGoalsRow()->isSelected());
}

// Signed in, a goal row's menu also edits the goal, starts a task in it and archives it.
TEST_F(SidebarGoalsTest, SignedInTheGoalMenuEditsStartsATaskAndArchives)
{
    auto socket = liveSidebar(followedSnapshot());
    auto* launch = sidebar().goals().row("g1");
    ASSERT_TRUE(launch);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), launch->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(launch, &request);
    auto* menu = sidebar().findChild<QMenu*>(QStringLiteral("sidebar.goalMenu"));
    ASSERT_TRUE(menu);
    QStringList shown;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            shown.push_back(action->text());
    EXPECT_TRUE(shown.contains(QStringLiteral("Edit Goal…")));
    EXPECT_TRUE(shown.contains(QStringLiteral("New Task in Launch…")));
    EXPECT_EQ(shown.back(), QStringLiteral("Archive Goal…"));
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Edit Goal…"))
            action->trigger();
    EXPECT_EQ(state().sheets().goalSheet(), MachineSheet::edit("g1"));
    menu->close();
}

} // namespace
} // namespace sidebartest

namespace sidebartest {
namespace {

TEST_F(SidebarGoalsTest, TheContextMenuOffersTheMovesThatChangeSomething)
{
    const auto ids = followThree();
    auto* first = sidebar().goals().row(ids[0]);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), first->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(first, &request);
    auto* menu = sidebar().findChild<QMenu*>(QStringLiteral("sidebar.goalMenu"));
    ASSERT_TRUE(menu);
    std::map<QString, QAction*> actions;
    for (QAction* action : menu->actions())
        actions[action->text()] = action;
    ASSERT_TRUE(actions.contains(QStringLiteral("Move Up")));
    EXPECT_FALSE(actions[QStringLiteral("Move Up")]->isEnabled());
    EXPECT_FALSE(actions[QStringLiteral("Move to Top")]->isEnabled());
    EXPECT_TRUE(actions[QStringLiteral("Move Down")]->isEnabled());
    EXPECT_EQ(actions.count(QStringLiteral("Unfollow")), 1U);
    actions[QStringLiteral("Move to Bottom")]->trigger();
    settle();
    EXPECT_EQ_SOON(sidebar().goals().shownIds(), (std::vector<std::string>{ids[1], ids[2], ids[0]}));
    menu->close();
}

} // namespace
} // namespace sidebartest
