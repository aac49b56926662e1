// The goal page in demo mode and signed in to the fake factory: its header rows, the factory's
// buttons and menu items, the filter controls, the content for each layout and empty state, how it
// follows changes in place, and pictures of it wide and narrow in both schemes.

#include "GoalFixture.h"

#include <TarvoZezuzoz/Models/Goal/GoalFlow.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewRules.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/Views/Board/BoardColumns.h>
#include <TarvoZezuzoz/Views/GoalOverview/GoalOverviewView.h>
#include <TarvoZezuzoz/Views/GoalTimeline/GoalTimeline.h>
#include <TarvoZezuzoz/Views/Risk/RiskPolicyEditor.h>
#include <TarvoZezuzoz/Views/TaskList/TaskList.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QDialog>

namespace goaltest {
namespace {

using livetest::FakeSocket;

ZezuzozTask ownedTask(std::string id, const std::string& goalID, Agent owner, TaskState state = TaskState::building)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.goalID = goalID;
    task.title = "Task " + task.id;
    task.owner = std::move(owner);
    task.state = state;
    return task;
}

// The sample tasks with the goal's own replaced by `goalTasks`.
std::vector<ZezuzozTask> withGoalTasks(const std::vector<ZezuzozTask>& all, const std::string& goalID, std::vector<ZezuzozTask> goalTasks)
{
    std::vector<ZezuzozTask> tasks;
    std::ranges::copy_if(all, std::back_inserter(tasks), [&](const ZezuzozTask& task) { return task.goalID != goalID; });
    tasks.insert(tasks.end(), goalTasks.begin(), goalTasks.end());
    return tasks;
}

std::vector<ZezuzozTask> sevenOf(const std::string& goalID, const Agent& owner)
{
    std::vector<ZezuzozTask> tasks;
    for (int index = 1; index <= 7; ++index)
        tasks.push_back(ownedTask("X-" + std::to_string(index), goalID, owner));
    return tasks;
}

Wire::Task liveTask(std::string id, std::string goal, std::string owner)
{
    Wire::Task task = livetest::task(std::move(id), std::move(goal));
    task.owner = std::move(owner);
    return task;
}

Wire::ScoutRun liveScoutRun(Wire::ScoutState state, std::vector<std::string> tasks = {})
{
    Wire::ScoutRun run;
    run.goal = "g1";
    run.state = std::move(state);
    run.tasks = std::move(tasks);
    return run;
}

Wire::Recurring recurringRun(std::string id, std::string goal)
{
    Wire::Recurring run;
    run.id = std::move(id);
    run.goal = std::move(goal);
    run.title = "Weekly sweep";
    return run;
}

// A factory whose goal g1 is led by the signed-in member, with two scheduled runs and three tasks
// of which the member owns two.
Wire::ServerToClientSnapshot factoryWithRuns()
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.goals.front().lead = "tester";
    first.goals.front().team = "platform";
    first.tasks = {liveTask("t1", "g1", "tester"), liveTask("t2", "g1", "mira"), liveTask("t3", "g1", "tester"), liveTask("t4", "g2", "mira")};
    first.recurring = std::vector<Wire::Recurring>{recurringRun("r1", "g1"), recurringRun("r2", "g1"), recurringRun("r3", "g2")};
    return first;
}

class GoalViewTest : public GoalFixture {
protected:
    FollowStarButton* star() { return find<FollowStarButton>(QStringLiteral("FollowStarButton")); }
    ScheduledButton* scheduled() { return find<ScheduledButton>(QStringLiteral("ScheduledButton")); }
    ScoutButton* scout() { return find<ScoutButton>(QStringLiteral("ScoutButton")); }
    ChromeButton* segment(GoalTaskFilter filter) { return page().controls().segment(filter); }
};

TEST_F(GoalViewTest, DemoHeaderNamesTheGoalCountsItsSampleRunsAndLeavesOutScout)
{
    struct Case {
        std::string goalID;
        const char* name;
        const char* lead;
        const char* runs;
    };
    for (const Case& row : {Case{"goal-auth", "Auth overhaul", "You", "2"}, Case{"goal-billing", "Billing v2", "Oskar", "1"}}) {
        SCOPED_TRACE(row.name);
        page().setGoal(row.goalID);
        settle();
        const Goal goal = ZezuzozData::goal(liveData, row.goalID);
        EXPECT_EQ(text(QStringLiteral("goal.name")), QLatin1String(row.name));
        EXPECT_EQ(text(QStringLiteral("goal.kind")), QStringLiteral("Goal"));
        EXPECT_TRUE(shows(QStringLiteral("goal.due")));
        EXPECT_TRUE(text(QStringLiteral("goal.due")).startsWith(QStringLiteral("Due ")));
        EXPECT_FALSE(text(QStringLiteral("goal.due")).contains(QStringLiteral("overdue"))) << "the sample goals are due after day 10";
        EXPECT_EQ(find<ThemedLabel>(QStringLiteral("goal.due"))->color(), Theme::textMuted);
        EXPECT_FALSE(shows(QStringLiteral("goal.team"))) << "the sample goals have no team";
        EXPECT_FALSE(shows(QStringLiteral("goal.teamSeparator")));
        EXPECT_TRUE(shows(QStringLiteral("goal.leadGroup")));
        EXPECT_EQ(text(QStringLiteral("goal.lead")), QLatin1String(row.lead));
        EXPECT_EQ(find<AgentAvatar>(QStringLiteral("goal.leadAvatar"))->agent(), goal.lead);
        EXPECT_EQ(text(QStringLiteral("goal.summary")), QString::fromStdString(goal.summary));
        EXPECT_TRUE(shows(scheduled())) << "the sample goals have recurring runs";
        EXPECT_EQ(scheduled()->shownTexts(), (QStringList{QStringLiteral("Scheduled"), QLatin1String(row.runs)}));
        EXPECT_FALSE(shows(scout()));
        EXPECT_EQ(menuItems(), QStringList{QStringLiteral("Risk Policy\u2026")});
    }
}

TEST_F(GoalViewTest, ContributorsAndFlowBarCountAllTheGoalsTasksWhateverTheFilter)
{
    const Agent me = ZezuzozData::me();
    const Agent oskar = ZezuzozData::oskar();
    Agent agent;
    agent.name = "Claude";
    std::vector<ZezuzozTask> tasks{ownedTask("X-1", authGoal, me, TaskState::building), ownedTask("X-2", authGoal, oskar, TaskState::building),
                                   ownedTask("X-3", authGoal, oskar, TaskState::merged), ownedTask("X-4", authGoal, oskar, TaskState::cancelled)};
    tasks[0].agent = agent;
    tasks[1].agent = agent;
    state().setTasks(withGoalTasks(state().taskSource().tasks(), authGoal, tasks));
    for (const GoalTaskFilter filter : {GoalTaskFilter::everyone, GoalTaskFilter::mine}) {
        state().preferences().setGoalTaskFilter(filter);
        settle();
        QWidget* pile = find(QStringLiteral("goal.contributors"));
        EXPECT_EQ(pile->toolTip(), QStringLiteral("2 people \u00B7 1 agent"));
        EXPECT_EQ(pile->childAt(pile->width() / 2, pile->height() / 2), nullptr) << "the pointer rests on the pile, not on one face";
        const auto populated = find<FlowBar>(QStringLiteral("FlowBar"))->populated();
        EXPECT_EQ(populated, (std::vector<GoalFlow::StateCount>{{TaskState::building, 2}, {TaskState::merged, 1}, {TaskState::cancelled, 1}}));
    }
    EXPECT_EQ(text(QStringLiteral("goal.taskCount")), QStringLiteral("1 of 4 tasks"));
}

// What a goal page shows of its tasks' tally: the legend, the contributors and the count.
struct Tallied {
    std::vector<GoalFlow::StateCount> legend;
    QString contributors;
    QString count;
    friend bool operator==(const Tallied&, const Tallied&) = default;
    friend void PrintTo(const Tallied& tallied, std::ostream* out)
    {
        for (const GoalFlow::StateCount& state : tallied.legend)
            *out << state.label() << " " << state.count << ", ";
        *out << tallied.contributors.toStdString() << ", " << tallied.count.toStdString();
    }
};

Tallied talliedOn(GoalView& page)
{
    return {page.findChild<FlowBar*>(QStringLiteral("FlowBar"))->populated(), page.findChild<QWidget*>(QStringLiteral("goal.contributors"))->toolTip(),
        page.findChild<QLabel*>(QStringLiteral("goal.taskCount"))->text()};
}

// Live updates that move a task to another state, to another owner, into the goal and out of it
// leave the page showing what a page opened afresh shows.
TEST_F(GoalViewTest, SignedInEachTaskUpdateLeavesTheTallyAsAFreshPageCountsIt)
{
    FakeSocket socket = livePage("g1", factoryWithRuns());
    struct Step {
        std::string id;
        std::string goal;
        std::string owner;
        Wire::TaskState state;
    };
    const std::vector<Step> steps{
        {"t1", "g1", "tester", Wire::TaskState::merged},
        {"t2", "g1", "tester", Wire::TaskState::reviewing},
        {"t4", "g1", "mira", Wire::TaskState::cancelled},
        {"t1", "g2", "tester", Wire::TaskState::merged},
        {"t4", "g1", "mira", Wire::TaskState::building},
    };
    Tallied before = talliedOn(page());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id + " to " + step.goal);
        Wire::Task task = liveTask(step.id, step.goal, step.owner);
        task.state = step.state;
        deliver(socket, Wire::ServerToClientTaskUpdated{task}, [&] {
            settle();
            return talliedOn(page()) != before;
        });
        GoalView fresh(state(), "g1");
        fresh.flush();
        EXPECT_EQ(talliedOn(page()), talliedOn(fresh));
        before = talliedOn(page());
    }
}

TEST_F(GoalViewTest, SignedInTheHeaderOffersTheFactorysButtonsAndMenu)
{
    FakeSocket socket = livePage("g1", factoryWithRuns());
    EXPECT_EQ(text(QStringLiteral("goal.name")), QStringLiteral("Launch"));
    EXPECT_EQ(text(QStringLiteral("goal.lead")), QStringLiteral("You")) << "the signed-in member, by login";
    EXPECT_EQ(text(QStringLiteral("goal.team")), QStringLiteral("@platform"));
    EXPECT_TRUE(shows(QStringLiteral("goal.teamSeparator")));
    ASSERT_TRUE(shows(scheduled()));
    ASSERT_TRUE(shows(scout()));
    EXPECT_EQ(scheduled()->shownTexts(), (QStringList{QStringLiteral("Scheduled"), QStringLiteral("2")}));
    EXPECT_EQ(scheduled()->toolTip(), QStringLiteral("2 recurring or scheduled tasks"));
    EXPECT_EQ(scout()->shownTexts(), QStringList{QStringLiteral("Scout")});
    EXPECT_EQ(menuItems(), (QStringList{QStringLiteral("Edit Goal\u2026"), QStringLiteral("Risk Policy\u2026"), QStringLiteral("-"),
                                        QStringLiteral("Archive Goal\u2026")}));
    chooseMenuItem(QStringLiteral("Edit Goal\u2026"));
    EXPECT_EQ(state().sheets().goalSheet(), std::optional<MachineSheet>(MachineSheet::edit("g1")));
}

TEST_F(GoalViewTest, ScoutAsksTheFactoryAndFollowsTheRun)
{
    FakeSocket socket = livePage("g1", factoryWithRuns());
    click(scout());
    EXPECT_TRUE(factoryGot(socket, R"({"type":"goal.scout","goal":"g1"})"));
    deliver(socket, Wire::ServerToClientScoutUpdated{liveScoutRun(Wire::ScoutState::running)}, [&] {
        settle();
        return !scout()->isEnabled();
    });
    EXPECT_EQ(scout()->shownTexts(), QStringList{QStringLiteral("Scouting\u2026")});
    deliver(socket, Wire::ServerToClientScoutUpdated{liveScoutRun(Wire::ScoutState::done, {"t9"})}, [&] {
        settle();
        return scout()->isEnabled();
    });
    EXPECT_EQ(scout()->shownTexts(), (QStringList{QStringLiteral("Scout"), QStringLiteral("1 plan drafted")}));
}

TEST_F(GoalViewTest, AGoalTheFactoryDoesNotKnowKeepsOnlyTheRiskPolicy)
{
    live(factoryWithRuns());
    page("g-elsewhere");
    settle();
    EXPECT_SOON(!page().header().facts().record);
    EXPECT_SOON(!shows(scheduled()));
    EXPECT_SOON(!shows(scout()));
    EXPECT_EQ_SOON(menuItems(), QStringList{QStringLiteral("Risk Policy\u2026")});
}

TEST_F(GoalViewTest, ArchivingAsksTheFactoryAndAnArchivedGoalOffersUnarchive)
{
    Wire::ServerToClientSnapshot first = factoryWithRuns();
    first.tasks = {liveTask("t4", "g2", "mira")};
    first.goals.back().archived = true;
    FakeSocket socket = livePage("g2", first);
    EXPECT_EQ(menuItems().back(), QStringLiteral("Unarchive"));
    chooseMenuItem(QStringLiteral("Unarchive"));
    EXPECT_TRUE(factoryGot(socket, R"({"type":"goal.archive","id":"g2","archived":false})"));
}

TEST_F(GoalViewTest, TheStarFollowsAndUnfollows)
{
    page(authGoal);
    const Goal goal = ZezuzozData::goal(liveData, authGoal);
    ASSERT_TRUE(state().goals().isFollowing(goal));
    EXPECT_TRUE(star()->following());
    click(star());
    EXPECT_FALSE(state().goals().isFollowing(goal));
    EXPECT_FALSE(star()->following());
    click(star());
    EXPECT_TRUE(state().goals().isFollowing(goal));
    EXPECT_TRUE(star()->following());
}

TEST_F(GoalViewTest, SignedInTheStarAsksTheFactory)
{
    FakeSocket socket = livePage("g1", factoryWithRuns());
    const bool following = star()->following();
    click(star());
    EXPECT_TRUE(factoryGot(socket, std::string(R"({"type":"goal.follow","id":"g1","following":)") + (following ? "false}" : "true}")));
}

TEST_F(GoalViewTest, ThePickerWritesTheFilterAndYouCountsTheMembersOwnByLogin)
{
    FakeSocket socket = livePage("g1", factoryWithRuns());
    EXPECT_TRUE(segment(GoalTaskFilter::everyone)->isChecked());
    EXPECT_FALSE(shows(page().controls().countLabel()));
    click(segment(GoalTaskFilter::mine));
    EXPECT_EQ(state().preferences().goalTaskFilter(), GoalTaskFilter::mine);
    EXPECT_TRUE(segment(GoalTaskFilter::mine)->isChecked());
    EXPECT_EQ(text(QStringLiteral("goal.taskCount")), QStringLiteral("2 of 3 tasks"));
    click(segment(GoalTaskFilter::everyone));
    EXPECT_EQ(state().preferences().goalTaskFilter(), GoalTaskFilter::everyone);
    EXPECT_FALSE(shows(page().controls().countLabel()));
    EXPECT_EQ(find(QStringLiteral("goal.filterPicker"))->toolTip(), QStringLiteral("Show everyone's tasks, or only the ones you own"));
    EXPECT_EQ(find(QStringLiteral("goal.filterPicker"))->accessibleName(), QStringLiteral("Show tasks"));
}

TEST_F(GoalViewTest, NoneOfTheTasksYoursShowsTheFilteredStateAndClearFilterBringsThemBack)
{
    state().setTasks(withGoalTasks(state().taskSource().tasks(), authGoal, sevenOf(authGoal, ZezuzozData::oskar())));
    state().setGoalLayout(GoalLayout::list);
    state().preferences().setGoalTaskFilter(GoalTaskFilter::mine);
    page(authGoal);
    EXPECT_EQ(text(QStringLiteral("goal.taskCount")), QStringLiteral("0 of 7 tasks"));
    const EmptyStateView* empty = emptyState();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->state().title, QStringLiteral("No tasks match You"));
    EXPECT_EQ(empty->state().detail, QStringLiteral("None of this goal's 7 tasks are yours."));
    ASSERT_TRUE(empty->state().action);
    EXPECT_EQ(empty->state().action->title, QStringLiteral("Clear filter"));
    EXPECT_FALSE(empty->state().action->icon);
    EXPECT_FALSE(empty->state().secondary);
    empty->state().action->run();
    settle();
    EXPECT_EQ_SOON(state().preferences().goalTaskFilter(), GoalTaskFilter::everyone);
    EXPECT_EQ_SOON(emptyState(), nullptr);
    EXPECT_SOON(qobject_cast<TaskListView*>(page().content()) != nullptr) << "the tasks come back in the chosen layout";
}

TEST_F(GoalViewTest, AGoalWithoutTasksOffersANewTaskWhateverTheFilter)
{
    state().setTasks(withGoalTasks(state().taskSource().tasks(), "goal-docs", {}));
    page("goal-docs");
    for (const GoalTaskFilter filter : {GoalTaskFilter::everyone, GoalTaskFilter::mine}) {
        state().preferences().setGoalTaskFilter(filter);
        settle();
        const EmptyStateView* empty = emptyState();
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->state().title, QStringLiteral("No tasks in this goal yet"));
        EXPECT_EQ(empty->state().detail, QStringLiteral("Tasks you start in Docs site show up here as agents plan and build them."));
        EXPECT_TRUE(find<FlowBar>(QStringLiteral("FlowBar"))->populated().empty());
    }
    EXPECT_EQ(text(QStringLiteral("goal.taskCount")), QStringLiteral("0 of 0 tasks"));
    const EmptyStateView* empty = emptyState();
    ASSERT_TRUE(empty->state().action);
    EXPECT_EQ(empty->state().action->title, QStringLiteral("New Task"));
    empty->state().action->run();
    EXPECT_TRUE(state().composer().isComposing());
    EXPECT_EQ(state().composer().draft().goal, "goal-docs");
}

TEST_F(GoalViewTest, TheHideEmptyColumnsToggleShowsOnlyOnTheBoard)
{
    state().setGoalLayout(GoalLayout::board);
    page(authGoal);
    SymbolButton* toggle = page().controls().hideEmptyColumns();
    ASSERT_TRUE(shows(toggle));
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Hide empty columns"));
    EXPECT_EQ(toggle->accessibleDescription(), QStringLiteral("Off"));
    click(toggle);
    EXPECT_TRUE(state().preferences().boardHidesEmptyColumns());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show empty columns"));
    EXPECT_EQ(toggle->accessibleDescription(), QStringLiteral("On"));
    EXPECT_EQ(toggle->color(), Theme::State::building);
    state().setGoalLayout(GoalLayout::list);
    settle();
    EXPECT_SOON(!shows(toggle));
    EXPECT_SOON(state().preferences().boardHidesEmptyColumns()) << "switching the layout leaves the choice alone";
}

TEST_F(GoalViewTest, TheContentFollowsTheLayout)
{
    page(authGoal);
    struct Case {
        GoalLayout layout;
        std::function<bool(QWidget*)> is;
    };
    const Case cases[] = {
        {GoalLayout::board, [](QWidget* content) { return qobject_cast<BoardColumns*>(content) != nullptr; }},
        {GoalLayout::list, [](QWidget* content) { return qobject_cast<TaskListView*>(content) != nullptr; }},
        {GoalLayout::overview, [](QWidget* content) { return qobject_cast<GoalOverviewView*>(content) != nullptr; }},
        {GoalLayout::timeline, [](QWidget* content) { return qobject_cast<GoalTimeline*>(content) != nullptr; }},
    };
    for (const Case& row : cases) {
        state().setGoalLayout(row.layout);
        settle();
        ASSERT_SOON(page().content() != nullptr);
        EXPECT_SOON(row.is(page().content())) << rawValue(row.layout);
    }
    EXPECT_EQ(page().content()->findChild<EmptyStateView*>(), nullptr);
}

TEST_F(GoalViewTest, FilterAndGoalChangesGiveTheListANewScopeOnTheSamePage)
{
    state().setGoalLayout(GoalLayout::list);
    page(authGoal);
    auto* list = qobject_cast<TaskListView*>(page().content());
    ASSERT_NE(list, nullptr);
    const auto shownIds = [&] {
        const std::vector<std::string> ids = list->keyboardLayout().flat();
        return std::set<std::string>(ids.begin(), ids.end());
    };
    const auto expected = [&](const std::string& goalID) {
        std::set<std::string> ids;
        const GoalTaskScope scope = state().preferences().goalTaskScope(goalID);
        for (const ZezuzozTask& task : state().taskSource().tasks())
            if (scope.shows(task))
                ids.insert(task.id);
        return ids;
    };
    EXPECT_EQ(shownIds(), expected(authGoal));
    state().preferences().setGoalTaskFilter(GoalTaskFilter::mine);
    settle();
    ASSERT_SOON(!expected(authGoal).empty()) << "the sample person owns some of the goal's tasks";
    EXPECT_EQ_SOON(page().content(), list) << "a new scope, not a new list";
    EXPECT_EQ_SOON(shownIds(), expected(authGoal));
    state().preferences().setGoalTaskFilter(GoalTaskFilter::everyone);
    page().setGoal("goal-billing");
    settle();
    EXPECT_EQ_SOON(page().content(), list);
    EXPECT_EQ_SOON(text(QStringLiteral("goal.name")), QStringLiteral("Billing v2"));
    EXPECT_EQ_SOON(shownIds(), expected("goal-billing"));
}

TEST_F(GoalViewTest, TheBoardGetsEachNewScopeAndKeepsItsOwnWhenATaskChanges)
{
    state().setGoalLayout(GoalLayout::board);
    page(authGoal);
    auto* board = qobject_cast<BoardColumns*>(page().content());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->scope(), state().preferences().goalTaskScope(authGoal));
    state().preferences().setGoalTaskFilter(GoalTaskFilter::mine);
    settle();
    EXPECT_EQ_SOON(page().content(), board);
    EXPECT_EQ_SOON(board->scope(), state().preferences().goalTaskScope(authGoal));
    EXPECT_EQ_SOON(board->scope()->filter, GoalTaskFilter::mine);
    state().preferences().setGoalTaskFilter(GoalTaskFilter::everyone);
    page().setGoal("goal-billing");
    settle();
    EXPECT_EQ_SOON(page().content(), board);
    EXPECT_EQ_SOON(board->scope()->goalID, "goal-billing");
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    const auto billing = std::ranges::find(tasks, std::string("goal-billing"), &ZezuzozTask::goalID);
    ASSERT_NE(billing, tasks.end());
    billing->state = TaskState::merged;
    state().setTasks(tasks);
    settle();
    EXPECT_EQ_SOON(page().content(), board) << "a task changing state keeps the board and its pages";
}

// The ids the overview or the timeline on the page shows, whichever the layout made.
std::set<std::string> overviewOrTimelineIds(QWidget* content)
{
    std::set<std::string> ids;
    if (auto* overview = qobject_cast<GoalOverviewView*>(content))
        for (const OverviewGrouping::List list : OverviewGrouping::allLists)
            ids.insert(overview->ids(list).begin(), overview->ids(list).end());
    if (auto* timeline = qobject_cast<GoalTimeline*>(content))
        ids.insert(timeline->rowIDs().begin(), timeline->rowIDs().end());
    return ids;
}

TEST_F(GoalViewTest, TheOverviewAndTheTimelineShowOnlyThePersonsOwnTasksUnderYou)
{
    for (const GoalLayout layout : {GoalLayout::overview, GoalLayout::timeline}) {
        SCOPED_TRACE(std::string(rawValue(layout)));
        state().preferences().setGoalTaskFilter(GoalTaskFilter::everyone);
        state().setGoalLayout(layout);
        page(authGoal);
        settle();
        QWidget* content = page().content();
        const std::set<std::string> everyones = overviewOrTimelineIds(content);
        std::set<std::string> own;
        for (const std::string& id : everyones)
            if (isSameMember(state().taskSource().task(id)->owner, state().taskSource().me()))
                own.insert(id);
        ASSERT_FALSE(own.empty()) << "the sample person owns some of the goal's tasks";
        ASSERT_LT(own.size(), everyones.size()) << "and others own the rest";

        state().preferences().setGoalTaskFilter(GoalTaskFilter::mine);
        settle();
        EXPECT_EQ_SOON(page().content(), content) << "a new scope, not a new view";
        EXPECT_EQ_SOON(overviewOrTimelineIds(content), own);

        // Someone else's task handed to the person appears under "You" without a new view.
        const std::string handed = *std::ranges::find_if(everyones, [&](const std::string& id) { return !own.contains(id); });
        const std::vector<ZezuzozTask> before = state().taskSource().tasks();
        std::vector<ZezuzozTask> tasks = before;
        std::ranges::find(tasks, handed, &ZezuzozTask::id)->owner = state().taskSource().me();
        state().setTasks(tasks);
        settle();
        own.insert(handed);
        EXPECT_EQ(overviewOrTimelineIds(content), own);

        state().preferences().setGoalTaskFilter(GoalTaskFilter::everyone);
        settle();
        EXPECT_EQ_SOON(overviewOrTimelineIds(content), everyones);
        state().setTasks(before);
        settle();
    }
}

TEST_F(GoalViewTest, TheOverviewAndTheTimelineGiveTheKeyboardTheRowsTheyShow)
{
    state().setGoalLayout(GoalLayout::overview);
    page(authGoal);
    settle();
    auto* overview = qobject_cast<GoalOverviewView*>(page().content());
    ASSERT_NE(overview, nullptr);
    const auto overviewOrder = [&] { return OverviewRules::keyboardOrder(overview->grouping(), OverviewCollapse(overview->collapsedRaw())); };
    const std::vector<std::string> unfolded = overviewOrder();
    ASSERT_FALSE(unfolded.empty());
    EXPECT_EQ(state().navigation().navLayout().flat(), unfolded);
    overview->toggle(OverviewSection::upNext);
    settle();
    EXPECT_SOON(state().navigation().navLayout().flat().size() < unfolded.size()) << "a folded block's rows leave the keyboard";
    EXPECT_EQ_SOON(state().navigation().navLayout().flat(), overviewOrder());
    overview->toggle(OverviewSection::upNext);
    settle();

    state().setGoalLayout(GoalLayout::timeline);
    settle();
    auto* timeline = qobject_cast<GoalTimeline*>(page().content());
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(livetest::waitUntil([&] { return timeline->isVisible(); })) << "a new layout's view shows on the page's next turn";
    ASSERT_FALSE(timeline->rowIDs().empty());
    EXPECT_EQ(state().navigation().navLayout().flat(), timeline->rowIDs());
}

TEST_F(GoalViewTest, ATaskChangeUpdatesTheHeaderInPlace)
{
    state().setGoalLayout(GoalLayout::list);
    page(authGoal);
    QWidget* content = page().content();
    QWidget* header = &page().header();
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    const auto first = std::ranges::find(tasks, authGoal, &ZezuzozTask::goalID);
    ASSERT_NE(first, tasks.end());
    first->state = TaskState::closed;
    const std::size_t closedBefore = std::ranges::count(state().taskSource().tasks(ZezuzozData::goal(liveData, authGoal)), TaskState::closed, &ZezuzozTask::state);
    state().setTasks(tasks);
    settle();
    const auto populated = find<FlowBar>(QStringLiteral("FlowBar"))->populated();
    const auto closed = std::ranges::find(populated, TaskState::closed, &GoalFlow::StateCount::state);
    ASSERT_NE(closed, populated.end());
    EXPECT_EQ(closed->count, closedBefore + 1);
    EXPECT_EQ(page().content(), content);
    EXPECT_EQ(&page().header(), header);
}

TEST_F(GoalViewTest, TheRiskPolicyPopoverOpensTheEditorAndTheRunsSheetItsSheet)
{
    FakeSocket socket = livePage("g1", factoryWithRuns());
    EXPECT_FALSE(page().header().showingRiskPolicy());
    chooseMenuItem(QStringLiteral("Risk Policy\u2026"));
    ASSERT_TRUE(page().header().showingRiskPolicy());
    EXPECT_TRUE(page().header().riskPolicyPopover()->findChild<RiskPolicyEditor*>(QStringLiteral("RiskPolicyEditor")));
    page().header().riskPolicyPopover()->close();
    EXPECT_TRUE(livetest::waitUntil([&] { return !page().header().showingRiskPolicy(); }));

    EXPECT_FALSE(page().header().showingRecurring());
    click(scheduled());
    ASSERT_TRUE(page().header().showingRecurring());
    EXPECT_EQ(page().header().recurringSheet()->objectName(), QStringLiteral("RecurringSheet"));
    auto* explainer = page().header().recurringSheet()->findChild<QLabel*>(QStringLiteral("recurring.explainer"));
    ASSERT_NE(explainer, nullptr);
    EXPECT_TRUE(explainer->text().startsWith(QStringLiteral("Each run starts a new task in Launch from its prompt")));
    page().header().recurringSheet()->reject();
    EXPECT_TRUE(livetest::waitUntil([&] { return !page().header().showingRecurring(); }));
}

class GoalViewRenders : public GoalFixture {
protected:
    void render(const QString& name, QSize size)
    {
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            page().resize(size);
            page().setPalette(Theme::palette(scheme));
            settle();
            QCoreApplication::processEvents();
            const QImage image = drawInScheme(page(), scheme);
            EXPECT_EQ(image.size(), size);
            EXPECT_TRUE(image.save(renderPath(name + QLatin1Char('-') + QLatin1String(schemeName(scheme)))));
        }
    }
};

TEST_F(GoalViewRenders, DemoGoalInEachLayoutWideAndNarrow)
{
    struct Case {
        GoalLayout layout;
        const char* name;
    };
    for (const Case& row : {Case{GoalLayout::board, "board"}, Case{GoalLayout::list, "list"}}) {
        state().setGoalLayout(row.layout);
        page(authGoal);
        render(QStringLiteral("goal-page-") + QLatin1String(row.name) + QStringLiteral("-wide"), {1300, 820});
        render(QStringLiteral("goal-page-") + QLatin1String(row.name) + QStringLiteral("-narrow"), {640, 760});
    }
}

// A review that waits for a person to merge it sits in Pending merge on the board, and a task waiting
// for a slot in the queue; the legend under the summary names each by its state, as its page does.
TEST_F(GoalViewRenders, TheFlowBarCountsEachTaskInItsStateWhereverTheBoardShowsIt)
{
    ZezuzozTask ready = ownedTask("X-1", authGoal, ZezuzozData::oskar(), TaskState::reviewing);
    ready.plannedRisk = RiskLevel::high;
    for (const char* reviewer : {"ana", "ben", "cy", "dee", "eli"})
        ready.reviews.push_back(Agent{.name = reviewer});
    const ZezuzozTask unreviewed = ownedTask("X-2", authGoal, ZezuzozData::oskar(), TaskState::reviewing);
    ZezuzozTask waiting = ownedTask("X-3", authGoal, ZezuzozData::oskar(), TaskState::building);
    waiting.queued = true;
    state().setTasks(withGoalTasks(state().taskSource().tasks(), authGoal, {ready, unreviewed, waiting}));
    state().setGoalLayout(GoalLayout::board);
    page(authGoal);
    ASSERT_TRUE(state().operations().isPendingMerge(*state().taskSource().task("X-1"))) << "the review must wait for a person";
    const auto legend = [this] {
        QStringList entries;
        for (const QWidget* entry : find<FlowBar>(QStringLiteral("FlowBar"))->findChildren<QWidget*>(QStringLiteral("flowBar.entry")))
            entries.push_back(entry->findChild<QLabel*>(QStringLiteral("flowBar.count"))->text() + QLatin1Char(' ')
                              + entry->findChild<QLabel*>(QStringLiteral("flowBar.label"))->text());
        return entries;
    };
    EXPECT_EQ_SOON(legend(), (QStringList{QStringLiteral("1 Building"), QStringLiteral("2 Reviewing")}));
    render(QStringLiteral("goal-flow-by-state"), {1300, 820});
}

TEST_F(GoalViewRenders, EmptyStatesWideAndNarrow)
{
    state().setTasks(withGoalTasks(withGoalTasks(state().taskSource().tasks(), "goal-docs", {}), authGoal, sevenOf(authGoal, ZezuzozData::oskar())));
    page("goal-docs");
    render(QStringLiteral("goal-page-no-tasks-wide"), {1300, 700});
    render(QStringLiteral("goal-page-no-tasks-narrow"), {640, 700});
    state().preferences().setGoalTaskFilter(GoalTaskFilter::mine);
    page().setGoal(authGoal);
    render(QStringLiteral("goal-page-filtered-wide"), {1300, 700});
    render(QStringLiteral("goal-page-filtered-narrow"), {640, 700});
}

} // namespace
} // namespace goaltest
