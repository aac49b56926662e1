// The task inspector over sample tasks: the blocks each state shows, a stale or unknown id showing
// nothing, the header's and summaries' gestures, Escape, marking seen, asking for changes, and
// renders of several states.

#include "InspectorFixture.h"

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/Views/Banners/SinceLastViewedBanner.h>
#include <TarvoZezuzoz/Views/Inspector/TaskTimeCard.h>
#include <TarvoZezuzoz/Views/Proofs/ProofMeter.h>
#include <TarvoZezuzoz/Views/Steering/ChangeRequestList.h>
#include <TarvoZezuzoz/Views/Steering/LiveStrip.h>
#include <TarvoZezuzoz/Views/TaskParts/ApprovalBlocks.h>
#include <TarvoZezuzoz/Views/TaskParts/QuestionBlock.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskActionBar.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskComposer.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskPeeks.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskSections.h>

#include <TarvoZezuzoz/Views/Shell/Workspace.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <set>
#include <string>

namespace {

using namespace inspectortest;
using InspectorRules::Block;

ZezuzozTask inspected(TaskState state)
{
    ZezuzozTask task = sampleTask("INS-1", state);
    task.title = "Let people sign in with a passkey";
    task.brief = "Add passkeys next to passwords.\n\nKeep the old flow working.";
    task.owner = ZezuzozData::me();
    return task;
}

class TaskInspectorTest : public InspectorFixture {
protected:
    std::unique_ptr<TaskInspector> open(ZezuzozTask task)
    {
        const std::string id = task.id;
        useTasks({std::move(task)});
        auto inspector = std::make_unique<TaskInspector>(state(), id);
        inspector->resize(380, 900);
        return inspector;
    }
};

TEST_F(TaskInspectorTest, EachStateShowsItsBlocksAndNothingElse)
{
    struct StateCase {
        const char* name;
        std::function<void(ZezuzozTask&)> shape;
        std::vector<Block> blocks;
        bool actionBar;
        bool composerSteers;
    };
    const std::vector<Block> head{Block::title, Block::sinceLastViewed, Block::stepper};
    const auto with = [&](std::vector<Block> more) {
        std::vector<Block> all = head;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const StateCase cases[] = {
        {"drafting", [](ZezuzozTask& t) { t.state = TaskState::drafting; }, with({Block::brief}), true, false},
        {"awaiting approval with an agent",
         [](ZezuzozTask& t) {
             t.state = TaskState::awaitingApproval;
             t.agent = ZezuzozData::agents().front();
             t.plan = {planStep("Add the table"), planStep("Wire the form")};
         },
         with({Block::approval, Block::brief, Block::summaries}), true, true},
        {"backlog: its card carries the actions",
         [](ZezuzozTask& t) {
             t.state = TaskState::backlog;
             t.agent = ZezuzozData::agents().front();
         },
         with({Block::backlog, Block::brief}), false, true},
        {"building with a question and stages",
         [](ZezuzozTask& t) {
             t.state = TaskState::building;
             t.agent = ZezuzozData::agents().front();
             t.question = "Keep the old table?";
             t.stages.resize(1);
             t.comments = {Comment{}, Comment{}, Comment{}};
         },
         with({Block::timeCard, Block::question, Block::brief, Block::discussion}), true, true},
        {"merged without an agent", [](ZezuzozTask& t) { t.state = TaskState::merged; t.brief = {}; }, head, true, false},
    };
    for (const StateCase& row : cases) {
        SCOPED_TRACE(row.name);
        ZezuzozTask task = inspected(TaskState::drafting);
        row.shape(task);
        const auto inspector = open(task);
        EXPECT_FALSE(inspector->isHidden());
        EXPECT_EQ(inspector->blocks(), row.blocks);
        EXPECT_EQ(inspector->findChild<TaskActionBar*>() != nullptr, row.actionBar);
        EXPECT_EQ(inspector->findChild<ApprovalBlock*>() != nullptr, task.state == TaskState::awaitingApproval);
        EXPECT_EQ(inspector->findChild<BacklogBlock*>() != nullptr, task.state == TaskState::backlog);
        EXPECT_EQ(inspector->findChild<QuestionBlock*>() != nullptr, task.question.has_value());
        EXPECT_EQ(inspector->findChild<TaskTimeCard*>() != nullptr, !task.stages.empty());
        EXPECT_EQ(inspector->findChild<PeekGroup*>() != nullptr, !task.plan.empty());
        EXPECT_EQ(inspector->findChild<DiscussionPeek*>() != nullptr, !task.comments.empty());
        EXPECT_EQ(inspector->findChild<SinceLastViewedBanner*>() != nullptr, true);
        EXPECT_EQ(inspector->mode(), row.composerSteers ? ComposerMode::steer : ComposerMode::comment);
        ASSERT_NE(inspector->composer(), nullptr);
        EXPECT_EQ(inspector->composer()->mode(), inspector->mode());
        EXPECT_EQ(labelTexts(*inspector, QStringLiteral("inspector.title")), QStringList{QString::fromStdString(task.title)});
    }
}

TEST_F(TaskInspectorTest, SummaryRowsReadAsTheStateSaysAndLeadToTheFullPage)
{
    ZezuzozTask task = inspected(TaskState::building);
    task.plan = {planStep("a", PlanStep::Progress::done), planStep("b", PlanStep::Progress::done), planStep("c"), planStep("d"), planStep("e")};
    task.doneWhen.resize(3);
    task.doneWhen[0].status = DoneCriterion::Status::proven;
    task.autoReview = AutoReview{};
    task.autoReview->maxRounds = 3;
    task.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::changesRequested}, ReviewRound{2, ReviewRound::Verdict::inProgress}};
    const auto inspector = open(task);
    auto* group = inspector->findChild<PeekGroup*>();
    ASSERT_NE(group, nullptr);
    QStringList titles;
    QStringList details;
    for (QWidget* row : group->rows()) {
        auto* peek = qobject_cast<PeekRow*>(row);
        ASSERT_NE(peek, nullptr);
        titles.append(peek->title());
        details.append(peek->shownDetail());
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Progress"), QStringLiteral("Done when"), QStringLiteral("Review")}));
    EXPECT_TRUE(details[0].contains(QStringLiteral("2 of 5 steps"))) << details[0].toStdString();
    EXPECT_TRUE(details[1].contains(QStringLiteral("1 of 3 proven"))) << details[1].toStdString();
    EXPECT_TRUE(details[2].contains(QStringLiteral("round 2 of 3"))) << details[2].toStdString();
    click(group->rows()[1]);
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("INS-1"));
}

TEST_F(TaskInspectorTest, TheDoneWhenRowShowsItsProofMeterOnlyOnceThereIsSomethingToProve)
{
    struct MeterCase {
        TaskState state;
        bool meter;
    };
    const MeterCase cases[] = {
        {TaskState::drafting, false}, {TaskState::planning, false}, {TaskState::awaitingApproval, false}, {TaskState::backlog, false},
        {TaskState::building, true},  {TaskState::reviewing, true}, {TaskState::merged, true},            {TaskState::closed, false},
        {TaskState::cancelled, false},
    };
    for (const MeterCase& row : cases) {
        SCOPED_TRACE(label(row.state));
        ZezuzozTask task = inspected(row.state);
        task.plan = {planStep("a")};
        task.doneWhen.resize(2);
        const auto inspector = open(task);
        auto* group = inspector->findChild<PeekGroup*>();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->findChild<ProofMeter*>() != nullptr, row.meter);
    }
}

TEST_F(TaskInspectorTest, APullRequestOpensTheBrowserOnlyForAWebPage)
{
    struct LinkCase {
        const char* name;
        std::optional<std::string> link;
        std::optional<std::string> branch;
        bool web;
    };
    const LinkCase cases[] = {
        {"https", "https://github.com/acme/app/pull/7", std::nullopt, true},
        {"http", "http://git.example.com/acme/app/pull/7", std::nullopt, true},
        {"script", "javascript:alert(1)", std::nullopt, false},
        {"file", "file:///etc/passwd", std::nullopt, false},
        {"custom scheme", "tarvofactory://open?task=1", std::nullopt, false},
        {"local branch", std::nullopt, "ins-1-passkeys", false},
    };
    for (const LinkCase& row : cases) {
        SCOPED_TRACE(row.name);
        ZezuzozTask task = inspected(TaskState::reviewing);
        task.pr = PullRequest{.number = 7, .state = PullRequest::State::open, .link = row.link, .branch = row.branch};
        const auto inspector = open(task);
        state().navigation().setFocusedTask(std::nullopt);
        auto* pr = inspector->findChild<PullRequestRow*>();
        ASSERT_NE(pr, nullptr);
        EXPECT_EQ(pr->webAddress().has_value(), row.web);
        if (row.web)
            continue;
        click(pr);
        EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("INS-1")) << "anything but a web page opens the full view";
    }
}

TEST_F(TaskInspectorTest, OnlyOpenChangeRequestsAreListed)
{
    ZezuzozTask task = inspected(TaskState::building);
    task.changeRequests.resize(3);
    task.changeRequests[0].text = "Rename the column";
    task.changeRequests[1].text = "Already done";
    task.changeRequests[1].status = ChangeRequest::Status::applied;
    task.changeRequests[2].text = "Add a test";
    task.changeRequests[2].status = ChangeRequest::Status::applying;
    auto inspector = open(task);
    EXPECT_EQ(labelTexts(*inspector, QStringLiteral("changeRequest.text")),
              (QStringList{QStringLiteral("Rename the column"), QStringLiteral("Add a test")}));
    task.changeRequests[0].status = ChangeRequest::Status::applied;
    task.changeRequests[2].status = ChangeRequest::Status::applied;
    inspector = open(task);
    EXPECT_TRUE(std::ranges::find(inspector->blocks(), Block::changesRequested) == inspector->blocks().end());
}

TEST_F(TaskInspectorTest, AWorkingAgentShowsItsLiveStripAndRequestsTheirChips)
{
    ZezuzozTask task = inspected(TaskState::building);
    task.liveLog = "npm test -- auth";
    task.changeRequests.resize(1);
    task.changeRequests[0].text = "Rename the column";
    auto inspector = open(task);
    ASSERT_NE(inspector->findChild<LiveStrip*>(), nullptr);
    EXPECT_EQ(labelTexts(*inspector, QStringLiteral("taskPage.liveLog")), QStringList{QStringLiteral("npm test -- auth")});
    EXPECT_EQ(inspector->findChildren<ChangeStatusChip*>().size(), 1);
    task.state = TaskState::reviewing;
    inspector = open(task);
    EXPECT_EQ(inspector->findChild<LiveStrip*>(), nullptr) << "only while planning or building";
}

TEST_F(TaskInspectorTest, AnUnknownOrVanishedTaskShowsNothingAndActsOnNothing)
{
    useTasks({inspected(TaskState::building)});
    TaskInspector unknown(state(), "NOPE-9");
    EXPECT_TRUE(unknown.isHidden());
    EXPECT_TRUE(unknown.blocks().empty());
    EXPECT_EQ(unknown.composer(), nullptr);
    EXPECT_EQ(unknown.findChild<QToolButton*>(), nullptr) << "no button to act with";

    auto inspector = std::make_unique<TaskInspector>(state(), "INS-1");
    inspector->show();
    EXPECT_FALSE(inspector->isHidden());
    ZezuzozTask other = inspected(TaskState::building);
    other.id = "INS-2";
    useTasks({other});
    EXPECT_TRUE(eventually([&] { return inspector->isHidden(); }));
    EXPECT_TRUE(inspector->blocks().empty());
    EXPECT_EQ(inspector->findChild<QToolButton*>(QStringLiteral("inspector.close")), nullptr);
}

TEST_F(TaskInspectorTest, AnUpdateOfTheTaskKeepsThePlaceInTheColumn)
{
    ZezuzozTask task = inspected(TaskState::building);
    task.brief = QStringLiteral("A long brief.\n\n").repeated(30).toStdString();
    task.plan = {planStep("a"), planStep("b")};
    task.comments = {Comment{}, Comment{}};
    const auto inspector = open(task);
    inspector->resize(380, 500);
    inspector->show();
    settleLayout();
    auto* scroll = inspector->findChild<QScrollArea*>(QStringLiteral("inspector.middle"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 100);
    scroll->verticalScrollBar()->setValue(100);
    task.title = "Renamed while reading";
    useTasks({task});
    ASSERT_TRUE(eventually([&] { return labelTexts(*inspector, QStringLiteral("inspector.title")) == QStringList{QStringLiteral("Renamed while reading")}; }));
    scroll = inspector->findChild<QScrollArea*>(QStringLiteral("inspector.middle"));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 100);
}

TEST_F(TaskInspectorTest, HeaderOpensTheFullPageAndCloses)
{
    const auto inspector = open(inspected(TaskState::building));
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    state().openTask("INS-1");
    ASSERT_TRUE(state().navigation().showInspector());
    click(inspector->findChild<QToolButton*>(QStringLiteral("inspector.close")));
    EXPECT_FALSE(state().navigation().showInspector());
    click(inspector->findChild<QToolButton*>(QStringLiteral("inspector.expand")));
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("INS-1"));
    state().navigation().setFocusedTask(std::nullopt);
    click(inspector->findChild<QWidget*>(QStringLiteral("inspector.footer")));
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("INS-1"));
}

TEST_F(TaskInspectorTest, EscapeClosesOnlyWhileNothingElseWantsIt)
{
    const auto inspector = open(inspected(TaskState::building));
    inspector->show();
    EXPECT_TRUE(inspector->escapeCloses());
    state().palette().setShowPalette(true);
    EXPECT_FALSE(inspector->escapeCloses());
    state().palette().setShowPalette(false);
    state().showLightbox(ProofLightbox{ProofLightbox::Page{"<p>x</p>", "Page", false}});
    EXPECT_FALSE(inspector->escapeCloses());
    state().closeLightbox();
    inspector->composer()->setFocused(true);
    EXPECT_FALSE(inspector->escapeCloses());
    inspector->composer()->setFocused(false);
    EXPECT_TRUE(inspector->escapeCloses());

    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    state().openTask("INS-1");
    inspector->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(inspector.get()));
    inspector->composer()->setFocused(true);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : inspector.get(), Qt::Key_Escape);
    EXPECT_TRUE(state().navigation().showInspector()) << "Escape stays with the composer";
    inspector->composer()->setFocused(false);
    inspector->setFocus();
    QTest::keyClick(inspector.get(), Qt::Key_Escape);
    EXPECT_FALSE(state().navigation().showInspector());
}

TEST_F(TaskInspectorTest, LeavingMarksTheTaskSeenUnlessItsFullPageTookOver)
{
    ZezuzozTask task = inspected(TaskState::building);
    useTasks({task});
    state().inbox().markSeen("INS-1");
    task.activity = {ActivityItem{ZezuzozData::agents().front().name, "Pushed", "now", std::nullopt}};
    useTasks({task});
    ASSERT_FALSE(state().inbox().unseenChanges(*state().taskSource().task("INS-1")).empty());
    {
        TaskInspector inspector(state(), "INS-1");
        inspector.show();
        state().navigation().setFocusedTask(std::string("INS-1"));
    }
    EXPECT_FALSE(state().inbox().unseenChanges(*state().taskSource().task("INS-1")).empty()) << "gave way to its own full page";
    state().navigation().setFocusedTask(std::nullopt);
    {
        TaskInspector inspector(state(), "INS-1");
        inspector.show();
        inspector.hide();
    }
    EXPECT_TRUE(state().inbox().unseenChanges(*state().taskSource().task("INS-1")).empty());
}

TEST_F(TaskInspectorTest, AskingForChangesSteersWithTheKeyboardInTheComposer)
{
    ZezuzozTask task = inspected(TaskState::awaitingApproval);
    task.plan = {planStep("Add the table")};
    const auto inspector = open(task);
    inspector->composer()->setMode(ComposerMode::comment);
    EXPECT_EQ(inspector->mode(), ComposerMode::comment);
    auto* approval = inspector->findChild<ApprovalBlock*>();
    ASSERT_NE(approval, nullptr);
    emit approval->requestChanges();
    EXPECT_EQ(inspector->mode(), ComposerMode::steer);
    EXPECT_EQ(inspector->composer()->mode(), ComposerMode::steer);
    EXPECT_TRUE(inspector->composer()->isFocused());
}

// The panel scrolls only up and down: no sample task's blocks ask for more width than the panel has,
// so nothing, the title above all, runs on under its edge.
TEST_F(TaskInspectorTest, EverySampleTaskFitsThePanelsWidth)
{
    for (const ZezuzozTask& task : state().taskSource().tasks()) {
        SCOPED_TRACE(task.id);
        TaskInspector inspector(state(), task.id);
        inspector.resize(380, 600);
        inspector.show();
        settleLayout();
        auto* scroll = inspector.findChild<QScrollArea*>(QStringLiteral("inspector.middle"));
        ASSERT_NE(scroll, nullptr);
        const QWidget* content = scroll->widget();
        EXPECT_LE(content->width(), scroll->viewport()->width());
    }
}

// In the panel at its width, the changes banner's title, the hand callout's title and the question's
// reply byline read whole on every sample task that shows them: a narrow panel wraps them, never
// cuts them, and the byline keeps its time.
TEST_F(TaskInspectorTest, ThePanelsHeadlinesReadWhole)
{
    std::set<std::string> seen;
    for (const ZezuzozTask& task : state().taskSource().tasks()) {
        SCOPED_TRACE(task.id);
        TaskInspector inspector(state(), task.id);
        inspector.resize(Workspace::inspectorWidth, 900);
        inspector.show();
        settleLayout();
        for (const char* name : {"banner.title", "callout.title", "questionReplyByline"}) {
            auto* label = inspector.findChild<QLabel*>(QString::fromLatin1(name));
            if (!label || !label->isVisibleTo(&inspector))
                continue;
            seen.insert(name);
            QStringList lines = DrawnTexts::of(*label);
            EXPECT_EQ(lines.join(QLatin1Char(' ')).simplified(), label->text().simplified()) << name;
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"banner.title", "callout.title", "questionReplyByline"})) << "the sample tasks show all three";
}

TEST_F(TaskInspectorTest, RendersOfSeveralStates)
{
    struct RenderCase {
        const char* name;
        std::function<void(ZezuzozTask&)> shape;
    };
    const RenderCase cases[] = {
        {"drafting", [](ZezuzozTask&) {}},
        {"approval",
         [](ZezuzozTask& t) {
             t.state = TaskState::awaitingApproval;
             t.agent = ZezuzozData::agents().front();
             t.plan = {planStep("Add the passkeys table"), planStep("Wire the sign-in form"), planStep("Keep the password flow")};
             t.viewers = {ZezuzozData::oskar()};
             t.splitFrom = "ATL-140";
         }},
        {"building",
         [](ZezuzozTask& t) {
             t.state = TaskState::building;
             t.agent = ZezuzozData::agents().front();
             t.question = "Keep the old sessions table?";
             t.plan = {planStep("a", PlanStep::Progress::done), planStep("b", PlanStep::Progress::active), planStep("c")};
             t.doneWhen.resize(2);
             t.followUpOf = "ATL-120#finding-2";
             t.pr = PullRequest{.number = 42, .state = PullRequest::State::draft, .link = "https://github.com/acme/app/pull/42"};
         }},
        {"cancelled", [](ZezuzozTask& t) { t.state = TaskState::cancelled; }},
    };
    for (const RenderCase& row : cases) {
        ZezuzozTask task = inspected(TaskState::drafting);
        row.shape(task);
        useTasks({task});
        render(QStringLiteral("inspector-") + QLatin1String(row.name), [&] { return std::make_unique<TaskInspector>(state(), task.id); },
               QSize(380, 1000));
    }
}

} // namespace
