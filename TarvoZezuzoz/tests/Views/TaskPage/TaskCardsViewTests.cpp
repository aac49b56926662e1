#include "TaskCardsFixture.h"

#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Assignment/EffortViews.h>
#include <TarvoZezuzoz/Views/Inspector/TaskTimeCard.h>
#include <TarvoZezuzoz/Views/TaskPage/StageTrack.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskDecisionCards.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskDetailsGrid.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskInfoCards.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QPointer>
#include <QSignalSpy>
#include <QLayout>
#include <QVBoxLayout>

namespace taskcardstest {
namespace {

using TS = TaskState;
using DC = DecisionCard;

std::uint64_t msAt(const ManualClock& clock, std::chrono::minutes before)
{
    const auto at = clock.wallNow() - before;
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

// A task of every kind of rail the renders show.
std::vector<ZezuzozTask> railTasks(const ManualClock& clock)
{
    ZezuzozTask queued = cardTask("A-1", TS::backlog);
    queued.queued = true;
    queued.plan = {step("src/auth/session.cpp"), step(""), step("src/auth/token.cpp"), step("src/auth/session.cpp")};
    queued.after = {"A-2"};
    queued.effort = "Sign-in overhaul";

    ZezuzozTask building = cardTask("A-2", TS::building);
    building.plan = {step("a.cpp", PlanStep::Progress::done), step("b.cpp", PlanStep::Progress::active), step("c.cpp")};
    building.createdAtMs = msAt(clock, 90min);
    building.stages = {Wire::StageSpan{.stage = Wire::TaskState::planning, .from = msAt(clock, 90min), .to = msAt(clock, 70min)},
                       Wire::StageSpan{.stage = Wire::TaskState::awaitingApproval, .from = msAt(clock, 70min), .to = msAt(clock, 60min)},
                       Wire::StageSpan{.stage = Wire::TaskState::building, .from = msAt(clock, 60min)}};
    building.diff = LineCounts{120, 8};
    building.requires_ = {"gpu", "gpu"};
    building.followUps = {FollowUpWork{.repo = "acme/api", .title = "Same title", .task = "A-5"},
                          FollowUpWork{.repo = "acme/api", .title = "Same title"}};

    ZezuzozTask review = cardTask("A-3", TS::reviewing);
    review.doneWhen = {DoneCriterion{.status = DoneCriterion::Status::proven}, DoneCriterion{}};
    review.pr = PullRequest{.number = 42, .state = PullRequest::State::open, .checks = CICheck::standard({"lint"}, {})};
    review.gitBranch = "a-3-review-me";

    ZezuzozTask merged = cardTask("A-4", TS::merged);
    merged.pr = PullRequest{.number = 41, .state = PullRequest::State::merged, .checks = CICheck::standard({}, {})};
    merged.createdAtMs = msAt(clock, 600min);
    merged.stages = {Wire::StageSpan{.stage = Wire::TaskState::building, .from = msAt(clock, 600min), .to = msAt(clock, 300min)},
                     Wire::StageSpan{.stage = Wire::TaskState::reviewing, .from = msAt(clock, 300min), .to = msAt(clock, 200min)}};

    ZezuzozTask approval = cardTask("A-6", TS::awaitingApproval);
    approval.plan = {step("x.cpp")};
    return {queued, building, review, merged, approval, cardTask("A-5", TS::drafting)};
}

class TaskCardsViews : public TaskCardsFixture {
protected:
    void SetUp() override { useTasks(railTasks(clock)); }

    // in the effort "Login", in the state and as returned.
    std::vector<ZezuzozTask> inLoginEffort()
    {
        auto tasks = state().taskSource().tasks();
        for (auto& task : tasks)
            if (task.id == "A-1" || task.id == "A-2")
                task.effort = "Login";
        useTasks(tasks);
        return tasks;
    }

    // The rail as the page stacks it: the decision cards above the info cards.
    std::unique_ptr<QWidget> rail(const std::string& id)
    {
        auto column = std::make_unique<QWidget>();
        auto* stack = new QVBoxLayout(column.get());
        stack->setContentsMargins(16, 16, 16, 16);
        stack->setSpacing(14);
        stack->addWidget(new TaskDecisionCards(state(), id));
        stack->addWidget(new TaskInfoCards(state(), id));
        column->resize(400, column->sizeHint().height());
        return column;
    }
};

struct RailCase {
    const char* name;
    std::string id;
    std::vector<DecisionCard> decisions;
    std::vector<InfoCard> infos;
};

class RailCards : public TaskCardsViews, public ::testing::WithParamInterface<RailCase> {};

TEST_P(RailCards, ShowTheCardsOfTheStateAndRender)
{
    auto decisions = std::make_unique<TaskDecisionCards>(state(), GetParam().id);
    show(decisions);
    EXPECT_EQ(decisions->shownCards(), GetParam().decisions);
    auto infos = std::make_unique<TaskInfoCards>(state(), GetParam().id);
    show(infos);
    EXPECT_EQ(infos->shownCards(), GetParam().infos);
    EXPECT_NE(infos->scrollTarget(QStringLiteral("details")), nullptr);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("taskcards-rail-") + QString::fromLatin1(GetParam().name), [&] {
        auto column = rail(GetParam().id);
        settle();
        column->resize(400, column->sizeHint().height());
        return column;
    }));
}

using IC = InfoCard;
INSTANTIATE_TEST_SUITE_P(States, RailCards,
    ::testing::Values(RailCase{"queued", "A-1", {DC::backlog}, {IC::details, IC::effort, IC::filesInPlan}},
                      RailCase{"building", "A-2", {}, {IC::time, IC::details, IC::filesInPlan}},
                      RailCase{"review", "A-3", {DC::readyToMerge, DC::pullRequest}, {IC::details}},
                      RailCase{"merged", "A-4", {DC::pullRequest}, {IC::time, IC::details}},
                      RailCase{"approval", "A-6", {DC::planApproval}, {IC::details, IC::filesInPlan}}),
    [](const auto& info) { return info.param.name; });

TEST_F(TaskCardsViews, AWaitingAgentGetsAFreshCardPerActivityAndOpensTheSession)
{
    ZezuzozTask building = *state().taskSource().task("A-2");
    building.worker = ZezuzozTask::Worker{.role = "builder", .agent = "claude", .machine = "m1", .session = "s1"};
    auto tasks = state().taskSource().tasks();
    std::ranges::replace_if(tasks, [](const ZezuzozTask& t) { return t.id == "A-2"; }, building);
    useTasks(tasks);
    auto cards = std::make_unique<TaskDecisionCards>(state(), "A-2");
    show(cards);
    EXPECT_TRUE(cards->shownCards().empty());
    cards->setWaiting(Wire::Activity{.state = Wire::AgentState::waiting, .message = "Needs a hand", .at = 1});
    settle();
    ASSERT_EQ_SOON(cards->shownCards(), std::vector<DecisionCard>{DC::waitingAgent});
    // Held by a guarded pointer: a fresh card may be given the old one's address.
    QPointer<QWidget> first = cards->cardWidget(DC::waitingAgent);
    QSignalSpy opened(cards.get(), &TaskDecisionCards::openSession);
    click(first->findChild<QAbstractButton*>(QStringLiteral("openSession")));
    EXPECT_EQ(opened.count(), 1);
    cards->setWaiting(Wire::Activity{.state = Wire::AgentState::waiting, .message = "Another", .at = 2});
    settle();
    EXPECT_EQ_SOON(labelTexts(*cards, QStringLiteral("waiting.message")), QStringList{"Another"});
    EXPECT_SOON(first.isNull());
    EXPECT_SOON(cards->cardWidget(DC::waitingAgent) != nullptr);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("taskcards-waiting"), [&] {
        auto view = std::make_unique<TaskDecisionCards>(state(), "A-2");
        view->setWaiting(Wire::Activity{.state = Wire::AgentState::waiting, .message = "May I run the migrations?", .at = 3});
        settle();
        view->resize(400, view->sizeHint().height());
        return view;
    }));
    cards->setWaiting(std::nullopt);
    settle();
    EXPECT_SOON(cards->shownCards().empty());
}

TEST_F(TaskCardsViews, RequestingChangesOnThePlanAsksThePageForTheSteerComposer)
{
    auto cards = std::make_unique<TaskDecisionCards>(state(), "A-6");
    show(cards);
    QSignalSpy asked(cards.get(), &TaskDecisionCards::requestChanges);
    QAbstractButton* request = nullptr;
    for (auto* button : cards->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Request changes") && button->isVisibleTo(cards.get()))
            request = button;
    click(request);
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(TaskCardsViews, AStaleTaskIDShowsNothingUntilTheTaskArrives)
{
    QWidget page;
    auto* stack = new QVBoxLayout(&page);
    auto* cards = new TaskDecisionCards(state(), "A-9", &page);
    auto* infos = new TaskInfoCards(state(), "A-9", &page);
    auto* grid = new TaskDetailsGrid(state(), "A-9", &page);
    auto* track = new StageTrack(state(), "A-9", &page);
    auto* time = new TaskTimeCard(state(), "A-9", &page);
    const std::vector<QWidget*> views{cards, infos, grid, track, time};
    for (QWidget* view : views)
        stack->addWidget(view);
    page.show();
    settle();
    for (QWidget* view : views)
        EXPECT_FALSE(view->isVisible()) << view->objectName().toStdString();
    EXPECT_TRUE(infos->shownCards().empty());
    EXPECT_FALSE(time->times().has_value());
    auto tasks = state().taskSource().tasks();
    tasks.push_back(cardTask("A-9", TS::backlog));
    tasks.back().stages = {Wire::StageSpan{.stage = Wire::TaskState::backlog, .from = msAt(clock, 5min)}};
    useTasks(tasks);
    settle();
    for (QWidget* view : views)
        EXPECT_TRUE(view->isVisible()) << view->objectName().toStdString();
}

// The effort card keeps its section through task changes (a row under the pointer stays hovered),
// and makes a new one only when the task moves to another effort.
TEST_F(TaskCardsViews, TheEffortSectionStaysThroughUpdatesAndFollowsItsEffort)
{
    auto tasks = inLoginEffort();
    auto infos = std::make_unique<TaskInfoCards>(state(), "A-1");
    show(infos);
    const QPointer<EffortSection> section = infos->findChild<EffortSection*>();
    ASSERT_TRUE(section);
    const std::vector<std::string> before = section->rowIDs();
    for (auto& task : tasks)
        if (task.id == "A-2")
            task.title = "Renamed while the card is open";
    useTasks(tasks);
    settle();
    ASSERT_SOON(section) << "an update of a task keeps the section";
    EXPECT_EQ_SOON(infos->findChild<EffortSection*>(), section.data());
    EXPECT_EQ_SOON(section->rowIDs(), before);
    for (auto& task : tasks)
        if (task.id == "A-1")
            task.effort = "Billing";
    useTasks(tasks);
    settle();
    const auto* moved = infos->findChild<EffortSection*>();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->effort(), "Billing");
    EXPECT_EQ(moved->rowIDs(), (std::vector<std::string>{"A-1"}));
}

// The effort's rows reach six points past the heading on either side, nothing of them cut off,
// while their marks and texts start where the heading's do, which is where the other cards' start.
TEST_F(TaskCardsViews, TheEffortRowsReachPastTheHeadingWithTheirTextInLineWithIt)
{
    auto tasks = inLoginEffort();
    auto infos = std::make_unique<TaskInfoCards>(state(), "A-1");
    show(infos);
    const auto* section = infos->findChild<EffortSection*>();
    ASSERT_TRUE(section);
    const auto* caption = section->findChild<SectionLabel*>();
    const auto* progress = section->findChild<QWidget*>(QStringLiteral("effort.progress"));
    const auto* name = section->findChild<QWidget*>(QStringLiteral("effort.name"));
    const auto* card = infos->findChild<QWidget*>(QStringLiteral("card.effort"));
    const auto* otherCard = infos->findChild<QWidget*>(QStringLiteral("card.details"));
    ASSERT_TRUE(caption && progress && name && card && otherCard);
    const auto left = [&](const QWidget* widget) { return widget->mapTo(infos.get(), QPoint(0, 0)).x(); };
    const auto right = [&](const QWidget* widget) { return left(widget) + widget->width(); };
    EXPECT_EQ(left(caption) - left(card), otherCard->layout()->contentsMargins().left());
    EXPECT_EQ(left(name), left(caption));
    ASSERT_EQ(section->rowIDs().size(), 2U);
    for (const std::string& id : section->rowIDs()) {
        SCOPED_TRACE(id);
        const auto* row = section->findChild<EffortRow*>(QStringLiteral("effortRow.") + QString::fromStdString(id));
        ASSERT_TRUE(row);
        EXPECT_EQ(left(row), left(caption) - 6);
        EXPECT_EQ(right(row), right(progress) + 6);
        EXPECT_EQ(row->visibleRegion().boundingRect(), row->rect());
        EXPECT_EQ(left(row->findChild<ColorDot*>()), left(caption));
    }
}

TEST_F(TaskCardsViews, FilesInPlanListEachPathOnceInPlanOrder)
{
    auto infos = std::make_unique<TaskInfoCards>(state(), "A-1");
    show(infos);
    QStringList paths;
    for (const QWidget* file : infos->findChildren<QWidget*>(QStringLiteral("file")))
        paths.append(file->toolTip());
    EXPECT_EQ(paths, QStringList({"src/auth/session.cpp", "src/auth/token.cpp"}));
}

TEST_F(TaskCardsViews, ALongPathIsCutInTheMiddleKeepingItsFileName)
{
    auto tasks = state().taskSource().tasks();
    for (auto& task : tasks)
        if (task.id == "A-1")
            task.plan = {step("src/a/very/long/path/through/many/folders/of/the/repository/session_manager.cpp")};
    useTasks(tasks);
    auto infos = std::make_unique<TaskInfoCards>(state(), "A-1");
    show(infos, 260);
    const auto files = infos->findChildren<QWidget*>(QStringLiteral("file"));
    ASSERT_EQ(files.size(), 1);
    // The path gets less room than it would need whole rather than widening the rail.
    EXPECT_LE(files.front()->width(), infos->width());
    EXPECT_LT(files.front()->width(), files.front()->sizeHint().width());
    EXPECT_EQ(files.front()->toolTip().toStdString(), tasks.front().plan.front().file);
}

// Details grid -----------------------------------------------------------------------------------

TEST_F(TaskCardsViews, ABareTaskShowsOnlyTheRowsThatAlwaysShow)
{
    auto grid = std::make_unique<TaskDetailsGrid>(state(), "A-4");
    show(grid);
    EXPECT_EQ(grid->rowLabels(), QStringList({"Goal", "Effort", "Owner", "Reviewers", "", "Slots", "Schedule", "Branch"}));
}

TEST_F(TaskCardsViews, EqualFollowUpsAndTagsStayApartByTheirPlace)
{
    auto grid = std::make_unique<TaskDetailsGrid>(state(), "A-2");
    show(grid);
    QWidget* first = grid->findChild<QWidget*>(QStringLiteral("followUp.0"));
    QWidget* second = grid->findChild<QWidget*>(QStringLiteral("followUp.1"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->toolTip(), QStringLiteral("Same title"));
    EXPECT_EQ(second->toolTip(), QStringLiteral("Same title"));
    EXPECT_NE(first->findChild<QWidget*>(QStringLiteral("followUp.task")), nullptr);
    EXPECT_EQ(second->findChild<QWidget*>(QStringLiteral("followUp.task")), nullptr);
    EXPECT_EQ(labelTexts(*second, {}).filter(QStringLiteral("once approved")).size(), 1);
    click(first->findChild<QWidget*>(QStringLiteral("followUp.task")));
    EXPECT_TRUE(waitFor([&] { return state().navigation().focusedTask() == std::optional<std::string>("A-5"); }));
    const QWidget* firstTag = grid->findChild<QWidget*>(QStringLiteral("tag.0"));
    const QWidget* secondTag = grid->findChild<QWidget*>(QStringLiteral("tag.1"));
    ASSERT_NE(firstTag, nullptr);
    ASSERT_NE(secondTag, nullptr);
    EXPECT_NE(firstTag, secondTag);
    EXPECT_EQ(secondTag->toolTip(), QStringLiteral("Only a machine tagged gpu runs it"));
}

TEST_F(TaskCardsViews, BlockedTasksOpenOnClickAndSayWhatWaits)
{
    auto grid = std::make_unique<TaskDetailsGrid>(state(), "A-2");
    show(grid);
    ASSERT_TRUE(grid->rowLabels().contains(QStringLiteral("Blocks")));
    QWidget* chip = grid->findChild<QWidget*>(QStringLiteral("blocked.A-1"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->toolTip(), QStringLiteral("A-1 · Task A-1 builds once A-2 merges"));
    click(chip);
    EXPECT_TRUE(waitFor([&] { return state().navigation().focusedTask() == std::optional<std::string>("A-1"); }));
}

TEST_F(TaskCardsViews, AnOpenBuildsOnPickerSurvivesOtherTasksChanging)
{
    auto grid = std::make_unique<TaskDetailsGrid>(state(), "A-1");
    show(grid);
    auto* chips = grid->findChild<BuildsOnChips*>();
    ASSERT_NE(chips, nullptr);
    state().popovers().setLinkingTask("A-1");
    ASSERT_TRUE(waitFor([&] { return chips->pickerOpen(); }));
    auto tasks = state().taskSource().tasks();
    for (auto& task : tasks)
        if (task.id == "A-5")
            task.title = "Renamed elsewhere";
    useTasks(tasks);
    settle();
    EXPECT_EQ_SOON(grid->findChild<BuildsOnChips*>(), chips);
    EXPECT_SOON(chips->pickerOpen());
    EXPECT_SOON(chips->isVisible());
}

TEST_F(TaskCardsViews, RunsOnFollowsTheQueueAndTheMachinesModel)
{
    state().demo().setQueue({});
    auto grid = std::make_unique<TaskDetailsGrid>(state(), "A-1");
    show(grid);
    EXPECT_EQ(labelTexts(*grid, {}).filter(QStringLiteral("Queued for a slot")).size(), 0)
        << "queued on the board, but no machine queue waits for a slot for it";
    state().demo().setQueue({QueuedTask{.taskID = "A-1"}});
    ASSERT_TRUE(waitFor([&] { return labelTexts(*grid, {}).filter(QStringLiteral("Queued for a slot")).size() == 1; }));
    EXPECT_TRUE(grid->rowLabels().contains(QStringLiteral("Waiting")));
    Machine laptop;
    laptop.id = "ines-laptop";
    laptop.status = Machine::Offline{"2h"};
    laptop.sessions = {Session{.taskID = "A-1", .kind = Session::Kind::lent}};
    state().demo().setMachines({laptop});
    ASSERT_TRUE(waitFor([&] { return grid->findChild<SymbolView*>(QStringLiteral("machine.offline")) != nullptr; }));
    // Rows made while the grid shows are shown in the next pass of the event loop.
    settle();
    EXPECT_EQ_SOON(labelTexts(*grid, {}).filter(QStringLiteral("Queued for a slot")).size(), 0);
    EXPECT_EQ_SOON(labelTexts(*grid, {}).filter(QStringLiteral("lent")).size(), 1);
    laptop.status = Machine::Online{};
    state().demo().setMachines({laptop});
    EXPECT_TRUE(waitFor([&] { return grid->findChild<SymbolView*>(QStringLiteral("machine.offline")) == nullptr; }));
}

TEST_F(TaskCardsViews, ChangeCountsAndBranchRead)
{
    auto grid = std::make_unique<TaskDetailsGrid>(state(), "A-2");
    show(grid);
    EXPECT_EQ(labelTexts(*grid, QStringLiteral("changes.added")), QStringList{"+120"});
    EXPECT_EQ(labelTexts(*grid, QStringLiteral("changes.removed")), QStringList{"\u22128"});
    EXPECT_EQ(labelTexts(*grid, {}).filter(QStringLiteral("a-2-task-a-2")).size(), 1);
    EXPECT_EQ(labelTexts(*grid, {}).filter(QStringLiteral("v1 · 3 steps")).size(), 1);
}

TEST_F(TaskCardsViews, TheGridRendersForEachState)
{
    for (const char* id : {"A-1", "A-2", "A-3", "A-4"})
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("taskcards-details-") + QString::fromLatin1(id), [&] {
            auto grid = std::make_unique<TaskDetailsGrid>(state(), id);
            grid->resize(380, grid->sizeHint().height());
            return grid;
        }));
}

// Stage track --------------------------------------------------------------------------------------

TEST_F(TaskCardsViews, TheStageTrackNotesTheCurrentStage)
{
    auto track = std::make_unique<StageTrack>(state(), "A-2");
    show(track, 720);
    EXPECT_EQ(track->notes(), QStringList({"", "", "", "Step 2 of 3", "", ""}));
    auto backlog = std::make_unique<StageTrack>(state(), "A-1");
    show(backlog, 720);
    EXPECT_EQ(backlog->notes().size(), 7);
    for (const char* id : {"A-1", "A-2", "A-3", "A-4", "A-6"})
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("taskcards-stages-") + QString::fromLatin1(id), [&] {
            auto view = std::make_unique<StageTrack>(state(), id);
            view->resize(720, view->sizeHint().height());
            return view;
        }));
}

// Time card ----------------------------------------------------------------------------------------

TEST_F(TaskCardsViews, ARunningTaskKeepsCountingEveryFifteenSeconds)
{
    auto card = std::make_unique<TaskTimeCard>(state(), "A-2");
    show(card, 360);
    ASSERT_TRUE(card->times().has_value());
    const std::uint64_t before = card->times()->total;
    EXPECT_EQ(labelTexts(*card, QStringLiteral("stage.now")), QStringList{"now"});
    clock.advance(14s);
    EXPECT_EQ(card->times()->total, before);
    clock.advance(1s);
    EXPECT_EQ(card->times()->total, before + 15'000);
    clock.advance(15s);
    EXPECT_EQ(card->times()->total, before + 30'000);
}

TEST_F(TaskCardsViews, AnEndedTaskCountsAgainOnlyHourly)
{
    auto card = std::make_unique<TaskTimeCard>(state(), "A-4");
    show(card, 360);
    const TaskTimes first = *card->times();
    clock.advance(59min);
    EXPECT_EQ(*card->times(), first);
    clock.advance(1min);
    EXPECT_NE(card->times()->total, first.total);
    EXPECT_TRUE(labelTexts(*card, QStringLiteral("stage.now")).isEmpty());
}

TEST_F(TaskCardsViews, StageRowsGiveEachStageItsDetail)
{
    auto card = std::make_unique<TaskTimeCard>(state(), "A-2");
    show(card, 360);
    EXPECT_EQ(labelTexts(*card, QStringLiteral("stage.detail")), QStringList({"20m", "10m", "1h"}));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("time.estimated")), nullptr);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("taskcards-time-building"), [&] {
        auto view = std::make_unique<TaskTimeCard>(state(), "A-2");
        view->resize(360, view->sizeHint().height());
        return view;
    }));
}

TEST_F(TaskCardsViews, AnInferredSpanMarksTheTimeEstimated)
{
    auto tasks = state().taskSource().tasks();
    for (auto& task : tasks)
        if (task.id == "A-4")
            task.stages.front().inferred = true;
    useTasks(tasks);
    auto card = std::make_unique<TaskTimeCard>(state(), "A-4");
    show(card, 360);
    const QLabel* estimated = card->findChild<QLabel*>(QStringLiteral("time.estimated"));
    ASSERT_NE(estimated, nullptr);
    EXPECT_EQ(estimated->text(), QStringLiteral("estimated"));
    EXPECT_EQ(estimated->toolTip(), QStringLiteral("Worked out from the task's history: it started before the factory kept its stages."));
}

TEST_F(TaskCardsViews, TheBarDrawsTheLastStageToTheBarsEnd)
{
    TaskTimes times(0, {}, std::chrono::system_clock::time_point{});
    TaskTimes::Stage tiny;
    tiny.stage = Wire::TaskState::planning;
    tiny.total = 1;
    TaskTimes::Stage current;
    current.stage = Wire::TaskState::building;
    current.total = 100'000;
    current.open = true;
    times.stages = {tiny, tiny, current};
    TaskTimeBar bar(times);
    bar.resize(120, 8);
    bar.setPalette(Theme::palette(Scheme::light));
    const QImage drawn = bar.grab().toImage();
    const QColor building = Theme::State::building.in(Scheme::light);
    const QColor atEnd = drawn.pixelColor(drawn.width() - 3, drawn.height() / 2);
    EXPECT_NEAR(atEnd.red(), building.red(), 12);
    EXPECT_NEAR(atEnd.green(), building.green(), 12);
    EXPECT_NEAR(atEnd.blue(), building.blue(), 12);
}

} // namespace
} // namespace taskcardstest
