#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/State/GoalStats.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/Views/GoalLists/AllGoalsView.h>
#include <TarvoZezuzoz/Views/GoalLists/GoalMenus.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace allgoalsviewtest {

QStringList titles(QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions())
        out.push_back(action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return out;
}

QAction* item(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

class AllGoalsTest : public statetest::TaskActionFixture {
protected:
    AllGoalsView& view()
    {
        if (!m_view) {
            m_view = std::make_unique<AllGoalsView>(state());
            m_view->resize(1100, 800);
            m_view->setPalette(Theme::palette(Scheme::light));
            m_view->show();
            settle();
        }
        return *m_view;
    }

    void settle()
    {
        QCoreApplication::processEvents();
        if (m_view)
            m_view->flush();
    }

    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const Goal& goal : view().shown())
            out.push_back(goal.name);
        return out;
    }

    void TearDown() override { m_view.reset(); }

    std::unique_ptr<AllGoalsView> m_view;
};

TEST_F(AllGoalsTest, TheSampleGoalsAreListedFollowedFirstWithTheirCounts)
{
    AllGoalsView& screen = view();
    ASSERT_FALSE(screen.shown().empty());
    bool followedPart = true;
    for (const Goal& goal : screen.shown()) {
        const bool following = state().goals().isFollowing(goal);
        EXPECT_TRUE(followedPart || !following) << goal.name;
        followedPart = following;
        EXPECT_FALSE(goal.archived);
        AllGoalsRow* row = screen.row(goal.id);
        ASSERT_TRUE(row) << goal.name;
        const GoalStats stats = state().goals().stats(goal);
        EXPECT_EQ(row->countText().toStdString(), AllGoalsRules::countText(stats.merged, stats.total));
        EXPECT_EQ(row->follow().following(), following);
    }
    EXPECT_FALSE(screen.newGoal().isEnabled());
    EXPECT_EQ(screen.newGoal().toolTip(), QStringLiteral("Connect to a factory to make goals"));
}

TEST_F(AllGoalsTest, FiltersNarrowTheListAndKeepTheRows)
{
    AllGoalsView& screen = view();
    const Goal first = screen.shown().front();
    AllGoalsRow* kept = screen.row(first.id);
    QTest::keyClicks(&screen.search(), QString::fromStdString(first.name.substr(0, 4)));
    settle();
    ASSERT_SOON(!screen.shown().empty());
    EXPECT_EQ_SOON(screen.row(first.id), kept);
    QTest::keyClicks(&screen.search(), QStringLiteral("zzqq"));
    settle();
    EXPECT_SOON(screen.shown().empty());
    ASSERT_SOON(screen.emptyState());
    EXPECT_EQ_SOON(screen.emptyState()->state().title, QStringLiteral("No goals match"));
    screen.search().clear();
    settle();
    QTest::mouseClick(&screen.showSegment(AllGoalsRules::Show::notFollowing), Qt::LeftButton);
    settle();
    for (const Goal& goal : screen.shown())
        EXPECT_FALSE(state().goals().isFollowing(goal));
    screen.archived().setChecked(true);
    settle();
    for (const Goal& goal : screen.shown())
        EXPECT_TRUE(goal.archived);
}

TEST_F(AllGoalsTest, ARowOpensItsGoalAndItsButtonFollows)
{
    AllGoalsView& screen = view();
    ASSERT_FALSE(screen.shown().empty());
    const Goal goal = screen.shown().front();
    const bool following = state().goals().isFollowing(goal);
    AllGoalsRow* row = screen.row(goal.id);
    QTest::mouseClick(&row->follow(), Qt::LeftButton);
    settle();
    EXPECT_EQ_SOON(state().goals().isFollowing(goal), !following);
    EXPECT_EQ_SOON(screen.row(goal.id), row);
    EXPECT_EQ_SOON(row->follow().following(), !following);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(200, row->height() / 2));
    EXPECT_EQ(state().navigation().destination(), Destination::goal(goal.id));
}

TEST_F(AllGoalsTest, TheFollowButtonTurnsIntoAnUnfollowPromptUnderThePointer)
{
    FollowButton button(true);
    button.show();
    EXPECT_EQ(button.text(), QStringLiteral("Following"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.text(), QStringLiteral("Unfollow"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.text(), QStringLiteral("Following"));
    button.setFollowing(false);
    EXPECT_EQ(button.text(), QStringLiteral("Follow"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Put it in your sidebar"));
}

TEST_F(AllGoalsTest, TheDemoMenuHasNoManagementItems)
{
    const Goal goal = view().shown().front();
    std::unique_ptr<QMenu> menu(GoalContextMenu::build(state(), goal, &view()));
    const QStringList shown = titles(*menu);
    EXPECT_EQ(shown.front(), QStringLiteral("Open"));
    EXPECT_FALSE(shown.contains(QStringLiteral("Edit Goal…")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Archive Goal…")));
}

TEST_F(AllGoalsTest, TheScopeMenuSwitchesAndCountsWhatItLeavesOut)
{
    GoalScopeMenu scope(state());
    scope.show();
    state().preferences().setGoalScope(Preferences::GoalScope::following);
    scope.setHiddenCount(0);
    EXPECT_EQ(scope.menuButton().text(), QStringLiteral("Goals I follow"));
    EXPECT_FALSE(scope.link().isVisibleTo(&scope));
    scope.setHiddenCount(12);
    EXPECT_EQ(scope.link().text(), QStringLiteral("+12 in other goals"));
    QTest::mouseClick(&scope.link(), Qt::LeftButton);
    EXPECT_EQ(state().preferences().goalScope(), Preferences::GoalScope::all);
    EXPECT_EQ(state().appDefaults().string("goalScope"), std::string("all"));
    EXPECT_EQ(scope.menuButton().text(), QStringLiteral("All goals"));
    EXPECT_FALSE(scope.link().isVisibleTo(&scope));
    item(*scope.menuButton().menu(), QStringLiteral("Goals I follow"))->trigger();
    EXPECT_EQ(state().preferences().goalScope(), Preferences::GoalScope::following);
}

// A row is one element to assistive technology, named by its goal, whose one action opens the goal
// as a click does.
TEST_F(AllGoalsTest, ARowIsOneAccessibleElementThatOpensItsGoal)
{
    const Goal goal = view().shown().front();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(view().row(goal.id));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), QString::fromStdString(goal.name));
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList{QStringLiteral("Open")});
    actions->doAction(QStringLiteral("Open"));
    EXPECT_EQ(state().navigation().destination(), Destination::goal(goal.id));
}

TEST_F(AllGoalsTest, Renders)
{
    for (const auto& [name, width] : {std::pair{"all-goals-wide", 1200}, std::pair{"all-goals-narrow", 760}}) {
        const int shownWidth = width;
        EXPECT_TRUE(renderBothSchemes(QString::fromLatin1(name), [this, shownWidth] {
            auto screen = std::make_unique<AllGoalsView>(state());
            screen->resize(shownWidth, 720);
            screen->flush();
            return screen;
        }));
    }
}

TEST_F(AllGoalsTest, SignedInTheMenuEditsArchivesAndStartsTasksAndTheFollowIsSent)
{
    auto first = livetest::snapshot();
    first.goals.push_back(livetest::goal("g3", "Quiet"));
    Wire::Goal old = livetest::goal("g4", "Old");
    old.archived = true;
    first.goals.push_back(old);
    goLiveWith(first);
    AllGoalsView& screen = view();
    ASSERT_TRUE(livetest::waitUntil([&] {
        settle();
        return screen.row("g1") != nullptr;
    }));
    EXPECT_TRUE(screen.newGoal().isEnabled());
    const Goal launch = screen.row("g1")->goal();
    std::unique_ptr<QMenu> menu(GoalContextMenu::build(state(), launch, &screen));
    const QStringList shown = titles(*menu);
    EXPECT_TRUE(shown.contains(QStringLiteral("Edit Goal…")));
    EXPECT_TRUE(shown.contains(QStringLiteral("New Task in Launch…")));
    EXPECT_EQ(shown.back(), QStringLiteral("Archive Goal…"));
    item(*menu, QStringLiteral("Edit Goal…"))->trigger();
    EXPECT_EQ(state().sheets().goalSheet(), MachineSheet::edit("g1"));
    state().sheets().setGoalSheet(std::nullopt);
    // Launch still has an unfinished task: archiving asks first and sends nothing.
    item(*menu, QStringLiteral("Archive Goal…"))->trigger();
    EXPECT_EQ(state().goals().archiving(), std::optional<std::string>("g1"));
    EXPECT_TRUE(sentSinceLast().empty());
    state().goals().setArchiving(std::nullopt);
    const Goal polish = ZezuzozData::goal(state().liveData(), "g2");
    std::unique_ptr<QMenu> polishMenu(GoalContextMenu::build(state(), polish, &screen));
    const bool following = state().goals().isFollowing(polish);
    item(*polishMenu, following ? QStringLiteral("Unfollow") : QStringLiteral("Follow"))->trigger();
    EXPECT_EQ(sentOne(), statetest::parsed(following ? R"({"type":"goal.follow","id":"g2","following":false})"
                                                     : R"({"type":"goal.follow","id":"g2","following":true})"));
    // A goal without unfinished tasks is archived at once.
    const Goal quiet = ZezuzozData::goal(state().liveData(), "g3");
    std::unique_ptr<QMenu> quietMenu(GoalContextMenu::build(state(), quiet, &screen));
    item(*quietMenu, QStringLiteral("Archive Goal…"))->trigger();
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"goal.archive","id":"g3","archived":true})"));
    // An archived goal comes back at once, and takes no new task until it has.
    const Goal archived = ZezuzozData::goal(state().liveData(), "g4");
    std::unique_ptr<QMenu> archivedMenu(GoalContextMenu::build(state(), archived, &screen));
    EXPECT_TRUE(titles(*archivedMenu).contains(QStringLiteral("New Task in Old… (off)")));
    EXPECT_EQ(titles(*archivedMenu).back(), QStringLiteral("Unarchive"));
    item(*archivedMenu, QStringLiteral("Unarchive"))->trigger();
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"goal.archive","id":"g4","archived":false})"));
    QTest::mouseClick(&screen.newGoal(), Qt::LeftButton);
    EXPECT_EQ(state().sheets().goalSheet(), MachineSheet::makeNew());
}

} // namespace allgoalsviewtest
