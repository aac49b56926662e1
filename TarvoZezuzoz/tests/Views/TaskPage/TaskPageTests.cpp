// The task page as a person sees it: the header and tabs of a sample task or a live one, the
// sections each state shows and folds, the layout each tab and width chooses, the demo's notices,
// and the diff and commits loaded per change set from the fake factory.

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefHover.h>
#include <TarvoZezuzoz/Views/Proofs/DoneWhenSection.h>
#include <TarvoZezuzoz/Views/Proofs/ProofMeter.h>
#include <TarvoZezuzoz/Views/Review/PermissionPromptCard.h>
#include <TarvoZezuzoz/Views/TaskPage/StageTrack.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskInfoCards.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskPageHeader.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskSections.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Views/TaskPage/TaskPageFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSize>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <optional>

namespace taskpagetest {
namespace {

using S = TaskPageSection;
using statetest::planStep;
using statetest::sampleTask;
namespace fake = tarvo::fake;

ZezuzozTask fullTask(std::string id, TaskState state)
{
    ZezuzozTask task = sampleTask(std::move(id), state);
    task.brief = "Let people sign in with a passkey. Keep passwords working.";
    task.plan = {planStep("Add the passkey table"), planStep("Wire the sign-in page")};
    task.doneWhen = {DoneCriterion{"A passkey signs in"}};
    task.updated = "now";
    return task;
}

QString labelText(QWidget& root, const char* name)
{
    auto* label = root.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

class TaskPageTest : public TaskPageFixture {};

TEST_F(TaskPageTest, ASampleTaskShowsItsHeaderAndTabs)
{
    ZezuzozTask task = fullTask("A-1", TaskState::building);
    task.needsYou = true;
    task.hand = HandRaise{};
    useTasks({task});
    TaskFocusView& shown = open("A-1");
    EXPECT_EQ(labelText(shown, "taskPage.id"), "A-1");
    EXPECT_EQ(labelText(shown, "taskPage.title"), "Task A-1");
    EXPECT_EQ(labelText(shown, "taskPage.updated"), "Updated just now");
    EXPECT_EQ(labelText(shown, "taskPage.goal"), "Auth overhaul");
    ASSERT_TRUE(shown.header()->attentionBadge());
    EXPECT_TRUE(shown.header()->attentionBadge()->inherits("NeedsHandBadge")) << "a raised hand wins over needs-you";
    EXPECT_TRUE(shown.findChild<QWidget*>("taskPage.openBranch")->isVisible()) << "demo mode always offers the branch";
    EXPECT_TRUE(shown.findChild<QWidget*>("taskPage.copyLink")->isVisible());
    EXPECT_TRUE(tab(TaskPageTab::overview).isSelected());
    EXPECT_FALSE(tab(TaskPageTab::diff).canBeChosen());
    EXPECT_EQ(tab(TaskPageTab::diff).badgeText(), "No changes yet");
    EXPECT_EQ(tab(TaskPageTab::session).badgeText(), "Not running");
    QTest::mouseClick(&tab(TaskPageTab::diff), Qt::LeftButton);
    EXPECT_EQ(shown.tab(), TaskPageTab::overview) << "a tab that cannot be chosen ignores the click";
}

// The brief's task references show their task's card: every text run of the brief has the hover.
TEST_F(TaskPageTest, TheBriefsTaskReferencesHaveTheirCards)
{
    ZezuzozTask task = fullTask("A-1", TaskState::planning);
    task.brief = "Builds on A-2.\n\nThen A-2 again.";
    useTasks({task, fullTask("A-2", TaskState::building)});
    TaskFocusView& shown = open("A-1");
    auto* brief = shown.findChild<MarkdownPreview*>(QStringLiteral("taskPage.briefBody"));
    ASSERT_NE(brief, nullptr);
    ASSERT_TRUE(livetest::waitUntil([&] { return brief->isComplete() && !brief->textViews().empty(); }));
    EXPECT_EQ(brief->findChildren<TaskRefHover*>().size(), brief->textViews().size());
}

TEST_F(TaskPageTest, AnUnknownIdShowsNotFoundAndNoOtherTask)
{
    useTasks({fullTask("A-1", TaskState::building)});
    TaskFocusView& shown = open("A-404");
    EXPECT_TRUE(shown.findChild<QWidget*>("taskPage.notFound"));
    EXPECT_FALSE(shown.findChild<QWidget*>("taskPage.header"));
}

struct SectionRow {
    const char* name;
    TaskState state;
    std::vector<S> shown;
    std::vector<S> folded;
};

class TaskPageSections : public TaskPageFixture, public ::testing::WithParamInterface<SectionRow> {};

TEST_P(TaskPageSections, TheStateOrdersAndFoldsTheSections)
{
    useTasks({fullTask("A-1", GetParam().state)});
    TaskFocusView& shown = open("A-1");
    EXPECT_EQ(sections(), GetParam().shown);
    for (S section : {S::brief, S::plan}) {
        auto* fold = qobject_cast<FoldableSection*>(shown.mainColumn()->sectionView(section));
        const bool expected = std::ranges::count(GetParam().folded, section) > 0;
        EXPECT_EQ(fold && fold->folded(), expected) << rawValue(section);
    }
}

INSTANTIATE_TEST_SUITE_P(States, TaskPageSections,
    ::testing::Values(
        SectionRow{"Planning", TaskState::planning, {S::banners, S::brief, S::plan, S::doneWhen, S::timeline}, {}},
        SectionRow{"Building", TaskState::building, {S::banners, S::plan, S::doneWhen, S::brief, S::timeline}, {S::brief}},
        SectionRow{"Reviewing", TaskState::reviewing, {S::banners, S::reviewSummary, S::doneWhen, S::brief, S::plan, S::timeline}, {S::brief, S::plan}},
        SectionRow{"Merged", TaskState::merged, {S::banners, S::reviewSummary, S::doneWhen, S::brief, S::plan, S::timeline}, {S::brief, S::plan}}),
    [](const auto& info) { return info.param.name; });

TEST_F(TaskPageTest, OpeningAFoldIsRememberedForThatTaskOnly)
{
    useTasks({fullTask("A-1", TaskState::building), fullTask("A-2", TaskState::building)});
    TaskFocusView& shown = open("A-1");
    auto* brief = qobject_cast<FoldableSection*>(shown.mainColumn()->sectionView(S::brief));
    ASSERT_TRUE(brief && brief->folded());
    QTest::mouseClick(brief->header(), Qt::LeftButton);
    settle();
    EXPECT_SOON(!state().navigation().isFolded("A-1", S::brief, true)) << "an explicit open beats the default";
    EXPECT_SOON(state().navigation().isFolded("A-2", S::brief, true));
    open("A-1");
    brief = qobject_cast<FoldableSection*>(page().mainColumn()->sectionView(S::brief));
    ASSERT_TRUE(brief);
    EXPECT_FALSE(brief->folded()) << "a new page of the same task keeps the open brief";
    open("A-2");
    brief = qobject_cast<FoldableSection*>(page().mainColumn()->sectionView(S::brief));
    ASSERT_TRUE(brief);
    EXPECT_TRUE(brief->folded());
}

TEST_F(TaskPageTest, AJumpOpensTheSectionAndScrollsItToTheTop)
{
    ZezuzozTask task = fullTask("A-1", TaskState::reviewing);
    for (int step = 0; step < 40; ++step)
        task.plan.push_back(planStep("Step " + std::to_string(step)));
    useTasks({task});
    TaskFocusView& shown = open("A-1", 1600, 500);
    shown.jump(S::plan);
    EXPECT_TRUE(state().navigation().sectionFolds().contains("A-1#plan")) << "a jump leaves its open mark";
    ASSERT_TRUE(livetest::waitUntil([&]() -> bool {
        QWidget* plan = shown.mainColumn() ? shown.mainColumn()->sectionView(S::plan) : nullptr;
        auto* fold = qobject_cast<FoldableSection*>(plan);
        return fold && !fold->folded() && shown.scrollArea()->verticalScrollBar()->value() > 0;
    }));
    QWidget* plan = shown.mainColumn()->sectionView(S::plan);
    ASSERT_TRUE(livetest::waitUntil([&]() -> bool {
        const int top = plan->mapTo(shown.scrollArea()->viewport(), QPoint(0, 0)).y();
        return std::abs(top) <= 1 || shown.scrollArea()->verticalScrollBar()->value() == shown.scrollArea()->verticalScrollBar()->maximum();
    }));
}

// A task whose "Done when" card is long enough to be made over many turns.
ZezuzozTask taskOfManyCriteria(int count = 60)
{
    ZezuzozTask task = fullTask("A-1", TaskState::reviewing);
    task.doneWhen.clear();
    for (int index = 0; index < count; ++index)
        task.doneWhen.push_back(DoneCriterion{"Criterion " + std::to_string(index) + " holds"});
    return task;
}

DoneWhenSection& doneWhenOf(TaskFocusView& page)
{
    auto* section = page.findChild<DoneWhenSection*>();
    EXPECT_TRUE(section);
    return *section;
}

// Enough criteria that the opening turns, each of a budget's worth of rows, leave rows to come
// however fast the machine makes them.
constexpr int criteriaLeftAfterOpening = 600;

TEST_F(TaskPageTest, ArrivingAtTheBottomStaysThereWhileTheCriteriaAreMade)
{
    appDefaults().setString("scroll", "bottom");
    useTasks({taskOfManyCriteria(criteriaLeftAfterOpening)});
    TaskFocusView& shown = open("A-1", 1600, 600);
    DoneWhenSection& criteria = doneWhenOf(shown);
    ASSERT_TRUE(criteria.filling()) << "the card makes its rows over several turns";
    QScrollBar* bar = shown.scrollArea()->verticalScrollBar();
    ASSERT_SOON(!criteria.filling());
    EXPECT_SOON(bar->maximum() > 0 && bar->value() == bar->maximum()) << bar->value() << " of " << bar->maximum();
}

TEST_F(TaskPageTest, ScrollingAwayWhileTheCriteriaAreMadeKeepsThePersonsPlace)
{
    appDefaults().setString("scroll", "bottom");
    useTasks({taskOfManyCriteria(criteriaLeftAfterOpening)});
    TaskFocusView& shown = open("A-1", 1600, 600);
    DoneWhenSection& criteria = doneWhenOf(shown);
    QScrollBar* bar = shown.scrollArea()->verticalScrollBar();
    ASSERT_SOON(bar->value() > 0);
    ASSERT_TRUE(criteria.filling());
    bar->setValue(0);
    ASSERT_SOON(!criteria.filling());
    settle();
    EXPECT_EQ(bar->value(), 0);
}

// The page stands where it does with its vertical scroll bar shown whether the bar shows or not, so
// the bar coming as a long page's rows are made moves nothing: the centred page moved by half the
// bar's width, and every part on screen was painted again.
TEST_F(TaskPageTest, ThePageStandsInOnePlaceWithOrWithoutItsScrollBar)
{
    ZezuzozTask shortTask = fullTask("B-1", TaskState::reviewing);
    useTasks({taskOfManyCriteria(), shortTask});
    const auto column = [&](const std::string& id, int height, bool scrolls) {
        TaskFocusView& shown = open(id, 1600, height);
        EXPECT_SOON(!doneWhenOf(shown).filling()) << id;
        settle();
        EXPECT_EQ(shown.scrollArea()->verticalScrollBar()->isVisible(), scrolls) << id;
        return shown.mainColumn()->mapTo(&shown, QPoint(0, 0));
    };
    EXPECT_EQ(column("B-1", 4000, false), column("A-1", 900, true));
}

// The rail's cards keep their rows at their own heights whatever the count of criteria: the
// "Ready to merge?" heading's meter of twenty capsules and more, held at its full width, made the
// card wider than the rail, and its rows and buttons were squeezed onto each other.
TEST_F(TaskPageTest, TheRailsCardsFitTheirRowsWithManyCriteria)
{
    useTasks({taskOfManyCriteria()});
    TaskFocusView& shown = open("A-1", 1600, 1000);
    ASSERT_SOON(!doneWhenOf(shown).filling());
    settle();
    auto* rail = shown.findChild<QWidget*>(QStringLiteral("taskPage.rail"));
    ASSERT_TRUE(rail);
    auto* meter = rail->findChild<ProofMeter*>();
    ASSERT_TRUE(meter);
    EXPECT_LE(meter->mapTo(rail, QPoint(meter->width(), 0)).x(), rail->width());
    // The least height a layout may give: a widget of a fixed height smaller than its hint keeps it.
    const auto least = [](const QWidget& widget) { return std::min(widget.minimumSizeHint().height(), widget.maximumHeight()); };
    for (QAbstractButton* button : rail->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(rail))
            EXPECT_GE(button->height(), least(*button)) << button->text().toStdString();
    for (ThemedLabel* label : rail->findChildren<ThemedLabel*>())
        if (label->isVisibleTo(rail) && !label->text().isEmpty())
            EXPECT_GE(label->height(), least(*label)) << label->text().toStdString();
}

// The page's columns paint only what their new heights uncover as the criteria's rows come. Once
// they are all made, at both window sizes and in both schemes, the screen shows what painting the
// page whole draws: no column left a trace of an old height.
TEST_F(TaskPageTest, TheScreenShowsThePageWholeOnceTheCriteriaAreMade)
{
    useTasks({taskOfManyCriteria()});
    for (const QSize window : {QSize(1600, 1000), QSize(720, 620)})
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            const QString name = QStringLiteral("taskpage-filled-%1x%2-%3").arg(window.width()).arg(window.height()).arg(QLatin1String(schemeName(scheme)));
            state().resizeWindow(window.width());
            TaskFocusView shown(state(), "A-1");
            shown.setPalette(Theme::palette(scheme));
            shown.setAutoFillBackground(true);
            shown.resize(int(window.width() - state().windowLayout().sidebarSpace()), window.height());
            shown.show();
            DoneWhenSection& criteria = doneWhenOf(shown);
            ASSERT_SOON(!criteria.filling()) << name.toStdString();
            QImage onScreen;
            EXPECT_SOON([&] {
                settle();
                onScreen = shown.screen()->grabWindow(shown.winId()).toImage().convertToFormat(QImage::Format_RGB32);
                return onScreen == shown.grab().toImage().convertToFormat(QImage::Format_RGB32);
            }()) << name.toStdString();
            EXPECT_TRUE(onScreen.save(renderPath(name)));
        }
}

struct WidthRow {
    const char* name;
    double room;
    bool compact;
};

class TaskPageWidths : public TaskPageFixture, public ::testing::WithParamInterface<WidthRow> {};

TEST_P(TaskPageWidths, TheRailNeedsElevenHundredOfRoom)
{
    useTasks({fullTask("A-1", TaskState::building)});
    state().resizeWindow(1600);
    const double sidebar = state().windowLayout().sidebarSpace();
    TaskFocusView& shown = open("A-1", GetParam().room + sidebar);
    EXPECT_EQ(shown.compact(), GetParam().compact);
    EXPECT_EQ(shown.findChild<QWidget*>("taskPage.rail") != nullptr, !GetParam().compact);
}

INSTANTIATE_TEST_SUITE_P(Rooms, TaskPageWidths,
    ::testing::Values(WidthRow{"Exactly1100", 1100, false}, WidthRow{"Just1099", 1099, true}, WidthRow{"Wide", 1400, false},
                      WidthRow{"Narrow", 800, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(TaskPageTest, TheLayoutFollowsTheTabAndTheRoom)
{
    useTasks({fullTask("A-1", TaskState::building)});
    TaskFocusView& wide = open("A-1", 1600);
    wide.setTab(TaskPageTab::diff);
    EXPECT_EQ(wide.form(), TaskFocusView::Form::changes);
    EXPECT_TRUE(wide.findChild<QWidget*>("taskPage.changes"));
    wide.setTab(TaskPageTab::session);
    EXPECT_EQ(wide.form(), TaskFocusView::Form::document) << "no session: the document shows";
    EXPECT_TRUE(wide.mainColumn());
    EXPECT_EQ(wide.tab(), TaskPageTab::session) << "the tab stays chosen, for a session that starts";
    wide.setTab(TaskPageTab::overview);
    EXPECT_EQ(wide.form(), TaskFocusView::Form::document);
    EXPECT_TRUE(wide.mainColumn());
    TaskFocusView& narrow = open("A-1", 900);
    narrow.setTab(TaskPageTab::diff);
    EXPECT_EQ(narrow.form(), TaskFocusView::Form::document);
    EXPECT_TRUE(narrow.findChild<QWidget*>("taskPage.compactChanges"));
    EXPECT_FALSE(narrow.mainColumn());
    state().resizeWindow(1600);
    narrow.resize(1300, 900);
    settle();
    EXPECT_EQ_SOON(narrow.form(), TaskFocusView::Form::changes) << "widening moves the changes to their own page";
}

// The title row keeps its parts together at the leading edge: the state badge sits just after the
// title, however wide the page.
TEST_F(TaskPageTest, TheTitleRowsBadgeFollowsTheTitle)
{
    useTasks({fullTask("A-1", TaskState::building)});
    TaskFocusView& shown = open("A-1", 1600);
    shown.setTab(TaskPageTab::diff);
    settle();
    auto* title = shown.findChild<QWidget*>(QStringLiteral("taskPage.rowTitle"));
    auto* badge = shown.findChild<QWidget*>(QStringLiteral("taskPage.rowState"));
    ASSERT_TRUE(title && badge);
    EXPECT_EQ(badge->geometry().left() - title->geometry().right() - 1, 10);
    EXPECT_LT(badge->geometry().right(), shown.width() / 2);
}

// A page built once keeps its title row with the task: a merge or a rename shows on it.
TEST_F(TaskPageTest, TheTitleRowFollowsTheTask)
{
    useTasks({fullTask("A-1", TaskState::reviewing)});
    TaskFocusView& shown = open("A-1", 1600);
    shown.setTab(TaskPageTab::diff);
    settle();
    ASSERT_EQ_SOON(shown.form(), TaskFocusView::Form::changes);
    const auto badge = [&] { return shown.findChild<CapsuleBadge*>(QStringLiteral("taskPage.rowState")); };
    const auto title = [&] { return shown.findChild<ThemedLabel*>(QStringLiteral("taskPage.rowTitle")); };
    ASSERT_TRUE(title() && badge());
    EXPECT_EQ(badge()->style().text, stateBadgeStyle(TaskState::reviewing).text);

    ZezuzozTask merged = fullTask("A-1", TaskState::merged);
    merged.title = "Passkeys for everyone";
    useTasks({merged});
    ASSERT_TRUE(livetest::waitUntil([&] { return badge() && badge()->style().text == stateBadgeStyle(TaskState::merged).text; }));
    EXPECT_EQ(title()->text(), QStringLiteral("Passkeys for everyone"));
}

TEST_F(TaskPageTest, TheDemosNoticesSwitchTabsAndJump)
{
    useTasks({fullTask("A-1", TaskState::reviewing)});
    TaskFocusView& shown = open("A-1", 900);
    emit state().script().posted(TaskFocusView::demoTab, QVariant(42), {});
    emit state().script().posted(TaskFocusView::demoTab, QVariant(QStringLiteral("Diff")), {});
    EXPECT_EQ(shown.tab(), TaskPageTab::overview) << "only a known tab word switches";
    emit state().script().posted(TaskFocusView::demoJump, QVariant(QStringLiteral("review")), {});
    EXPECT_TRUE(state().navigation().sectionFolds().contains("A-1#autoReview")) << "the review anchor names the automated review";
    emit state().script().posted(TaskFocusView::demoJump, QVariant(QStringLiteral("changes")), {});
    EXPECT_EQ(shown.tab(), TaskPageTab::diff);
    EXPECT_EQ(shown.form(), TaskFocusView::Form::document) << "a compact page keeps the document";
    emit state().script().posted(TaskFocusView::demoTab, QVariant(QStringLiteral("overview")), {});
    EXPECT_EQ(shown.tab(), TaskPageTab::overview);
}

TEST_F(TaskPageTest, APendingSessionTabNeedsASessionAndIsClearedAnyway)
{
    useTasks({fullTask("A-1", TaskState::building)});
    state().sheets().setPendingTab("session");
    TaskFocusView& shown = open("A-1");
    EXPECT_EQ(shown.tab(), TaskPageTab::overview);
    EXPECT_FALSE(state().sheets().pendingTab());
}

TEST_F(TaskPageTest, LeavingThePageMarksTheTaskSeen)
{
    ZezuzozTask task = fullTask("A-1", TaskState::building);
    task.activity = {ActivityItem{"Ada", "Pushed", "now"}};
    useTasks({task});
    open("A-1");
    closePage();
    EXPECT_EQ(state().inbox().seenActivityCount().at("A-1"), 1);
}

// Live: the diff and commits of the task's current change set, from the fake factory.
class TaskPageLive : public TaskPageFixture {
protected:
    static std::string diffOf(const std::string& path)
    {
        return "diff --git a/" + path + " b/" + path + "\n--- a/" + path + "\n+++ b/" + path + "\n@@ -1,2 +1,2 @@\n keep\n-old\n+new\n";
    }
    static constexpr const char* oneCommit =
        R"([{"sha":"abc1234567","subject":"Fix","author":"ada","at":1700000000000,"added":1,"removed":1,)"
        R"("files":[{"path":"a","added":1,"removed":1}],"patch":"","truncated":false}])";

    Wire::ServerToClientSnapshot withChanges(std::uint32_t added)
    {
        auto first = livetest::snapshot();
        first.tasks[0].state = Wire::TaskState::reviewing;
        first.tasks[0].diff = Wire::Diff{added, 1, {"a"}};
        return first;
    }
    void changeDiff(std::uint32_t added)
    {
        Wire::Task changed = withChanges(added).tasks[0];
        reply(Wire::ServerToClientTaskUpdated{changed},
            [&] { return state().taskSource().task("t1") && state().taskSource().task("t1")->diffKey == ("+" + std::to_string(added) + "-1"); });
    }
};

TEST_F(TaskPageLive, TheDiffAndCommitsOfTheCurrentChangeSetShow)
{
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(200, diffOf("a")));
    factory.route("GET", "/api/tasks/t1/commits", fake::Reply::json(200, oneCommit));
    goLiveWith(withChanges(1));
    TaskFocusView& shown = open("t1");
    ASSERT_TRUE(livetest::waitUntil([&] { settle(); return shown.commitCount() == 1; }));
    settle();
    EXPECT_EQ_SOON(shown.diffFiles()->size(), 1u);
    EXPECT_SOON(tab(TaskPageTab::diff).canBeChosen());
    EXPECT_EQ_SOON(tab(TaskPageTab::diff).badgeText(), QStringLiteral("1 file · 1 commit +1 \u22121"));
    EXPECT_EQ_SOON(labelText(shown, "taskPage.id"), "t1");
}

TEST_F(TaskPageLive, AFailedReloadNeverShowsTheOldDiffAsCurrent)
{
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(200, diffOf("a")));
    factory.route("GET", "/api/tasks/t1/commits", fake::Reply::json(200, oneCommit));
    goLiveWith(withChanges(1));
    TaskFocusView& shown = open("t1");
    ASSERT_TRUE(livetest::waitUntil([&] { settle(); return shown.commitCount() == 1; }));
    settle();
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(500, "down"));
    changeDiff(2);
    ASSERT_TRUE(livetest::waitUntil([&] { settle(); return shown.changesFailed(); }));
    settle();
    EXPECT_SOON(shown.diffFiles()->empty()) << "the old change set's files are not the task's changes";
    EXPECT_EQ_SOON(tab(TaskPageTab::diff).badgeText(), "Changes didn't load");
    EXPECT_SOON(!tab(TaskPageTab::diff).canBeChosen());
    const auto diffLoads = [&] {
        const auto all = factory.requests();
        return std::ranges::count_if(all, [](const fake::HttpRequest& request) { return request.path == "/api/tasks/t1/diff"; });
    };
    const auto asked = diffLoads();
    shown.setTab(TaskPageTab::session);
    shown.setTab(TaskPageTab::overview);
    settle();
    EXPECT_EQ_SOON(diffLoads(), asked) << "refreshing the page does not ask again for a load that failed";
    open("t1");
    ASSERT_TRUE(livetest::waitUntil([&] { return diffLoads() == asked + 1; })) << "a new page asks again";
}

TEST_F(TaskPageLive, AnEmptyDiffIsStoredAsEmpty)
{
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(200, diffOf("a")));
    factory.route("GET", "/api/tasks/t1/commits", fake::Reply::json(200, oneCommit));
    goLiveWith(withChanges(1));
    TaskFocusView& shown = open("t1");
    ASSERT_TRUE(livetest::waitUntil([&] { settle(); return shown.diffFiles()->size() == 1; }));
    settle();
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(200, ""));
    factory.route("GET", "/api/tasks/t1/commits", fake::Reply::json(200, "[]"));
    changeDiff(3);
    ASSERT_TRUE(livetest::waitUntil([&] {
        settle();
        const auto& all = state().client().taskChanges();
        const auto entry = all.find("t1");
        return entry != all.end() && entry->second.diffKey == "+3-1" && entry->second.diff == ChangesLoad::loaded &&
               entry->second.commits == ChangesLoad::loaded;
    }));
    settle();
    EXPECT_SOON(shown.diffFiles()->empty());
    EXPECT_EQ_SOON(shown.commitCount(), 0);
    EXPECT_SOON(!shown.changesFailed());
    EXPECT_EQ_SOON(tab(TaskPageTab::diff).badgeText(), "No changes yet");
}

TEST_F(TaskPageLive, SignedInATaskWithoutABranchOffersNoBranch)
{
    goLiveWith();
    TaskFocusView& shown = open("t1");
    EXPECT_FALSE(shown.findChild<QWidget*>("taskPage.openBranch")->isVisible());
    EXPECT_TRUE(shown.findChild<QWidget*>("taskPage.copyLink")->isVisible());
}

// From the factory's machine feed to the factory again: the task's agent stops at a permission
// prompt, the page shows it, and "Yes" goes out once as "task.answerPrompt" naming that prompt. The
// agent's next prompt is a new one, and its "No" names the new prompt, never the one answered.
TEST_F(TaskPageLive, APermissionPromptOnThePageIsAnsweredForThePromptTheRunnerWaitsOn)
{
    constexpr std::string_view wantsBash = R"({"permission":{"tool":"Bash","summary":"run the migrations","detail":"npm run db:migrate"}})";
    const auto machineWaiting = [&](std::uint64_t at) {
        Wire::Machine machine;
        machine.id = "m1";
        machine.name = "forge";
        machine.owner = "tester";
        machine.online = true;
        Wire::LiveSession session;
        session.session.id = "s1";
        session.session.agent = "claude";
        session.session.taskId = "t1";
        Wire::Activity activity;
        activity.state = Wire::AgentState::waiting;
        activity.question = *Wire::decodeJSON<Wire::JSONValue>(wantsBash);
        activity.at = at;
        session.activity = activity;
        machine.sessions = {session};
        return machine;
    };
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks[0].state = Wire::TaskState::building;
    first.tasks[0].worker = Wire::Worker{Wire::Role::builder, "claude", "m1", "s1", 1};
    first.machines = {machineWaiting(1700000000123)};
    goLiveWith(first);
    TaskFocusView& shown = open("t1");
    const auto yesNo = [&](const char* name) -> QAbstractButton* {
        for (QAbstractButton* button : shown.findChildren<QAbstractButton*>(QString::fromLatin1(name)))
            if (button->isVisibleTo(&shown))
                return button;
        return nullptr;
    };
    ASSERT_TRUE(livetest::waitUntil([&] { settle(); return yesNo("permission.yes") != nullptr; })) << "the page shows the waiting prompt";
    yesNo("permission.yes")->click();
    settle();
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.answerPrompt","id":"t1","choice":"yes","promptAt":1700000000123})"));
    yesNo("permission.no")->click();
    settle();
    EXPECT_SOON(sentSinceLast().empty()) << "one answer for one prompt";

    reply(Wire::ServerToClientMachineUpdated{machineWaiting(1700000000456)}, [&] {
        const auto activity = Wire::Machine::activity("m1", "s1", state().client().feed().machines());
        return activity && activity->at == 1700000000456;
    });
    ASSERT_TRUE(livetest::waitUntil([&] {
        settle();
        const auto* card = shown.findChild<PermissionPromptCard*>();
        return card && card->activityAt() == 1700000000456 && !card->sent();
    })) << "the new prompt gets a card of its own";
    yesNo("permission.no")->click();
    settle();
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.answerPrompt","id":"t1","choice":"no","promptAt":1700000000456})"));
}

// After "No" the session's events show the prompt answered, while the runner's next report of the
// waiting agent still carries the refused question: the card offers nothing to answer, only the
// agent's message and its session. A prompt the agent asks anew brings the answers back.
TEST_F(TaskPageLive, APromptTheSessionsEventsShowAnsweredLeavesNoAnswersOnTheCard)
{
    constexpr std::string_view session = "6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f";
    constexpr std::string_view wantsBash = R"({"permission":{"tool":"Bash","summary":"commit the note"}})";
    const auto machineWaiting = [&](std::uint64_t at, std::optional<std::string> message) {
        Wire::Machine machine;
        machine.id = "m1";
        machine.name = "forge";
        machine.owner = "tester";
        machine.online = true;
        Wire::LiveSession live;
        live.session.id = std::string(session);
        live.session.agent = "claude";
        live.session.taskId = "t1";
        Wire::Activity activity;
        activity.state = Wire::AgentState::waiting;
        activity.message = std::move(message);
        activity.question = *Wire::decodeJSON<Wire::JSONValue>(wantsBash);
        activity.at = at;
        live.activity = activity;
        machine.sessions = {live};
        return machine;
    };
    const auto events = [&](std::vector<Wire::SessionEvent> batch, std::uint64_t nextSeq) {
        return Wire::ServerToClientSessionEvents{"m1", std::string(session), std::move(batch), false, nextSeq, "e1"};
    };
    const auto prompt = [&](std::string id, std::uint64_t seq) {
        Wire::SessionEventPrompt asked;
        asked.id = std::move(id);
        asked.session = std::string(session);
        asked.seq = seq;
        asked.agent = "claude";
        asked.text = "Bash: git commit";
        return Wire::SessionEvent(asked);
    };
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks[0].state = Wire::TaskState::building;
    first.tasks[0].worker = Wire::Worker{Wire::Role::builder, "claude", "m1", std::string(session), 1};
    first.machines = {machineWaiting(1700000000100, "Claude needs your permission to use Bash")};
    goLiveWith(first);
    reply(events({prompt("p1", 3)}, 4), [&] { return !state().client().promptResolved(std::string(session)); });
    TaskFocusView& shown = open("t1");
    const auto answers = [&] {
        int visible = 0;
        for (const char* name : {"permission.yes", "permission.no"})
            for (QAbstractButton* button : shown.findChildren<QAbstractButton*>(QString::fromLatin1(name)))
                visible += button->isVisibleTo(&shown) ? 1 : 0;
        return visible;
    };
    ASSERT_TRUE(livetest::waitUntil([&] { settle(); return answers() == 2; })) << "the page offers Yes and No";

    Wire::SessionEventPromptResolved resolved;
    resolved.id = "p1:resolved";
    resolved.session = std::string(session);
    resolved.seq = 4;
    resolved.agent = "claude";
    resolved.promptId = "p1";
    resolved.key = "Escape";
    reply(events({Wire::SessionEvent(resolved)}, 5), [&] { return state().client().promptResolved(std::string(session)); });
    reply(Wire::ServerToClientMachineUpdated{machineWaiting(1700000000200, "Claude is waiting for your input")}, [&] {
        const auto activity = Wire::Machine::activity("m1", std::string(session), state().client().feed().machines());
        return activity && activity->at == 1700000000200;
    });
    EXPECT_TRUE(livetest::waitUntil([&] { settle(); return answers() == 0; })) << "nothing left to answer";
    auto* card = shown.findChild<PermissionPromptCard*>();
    ASSERT_NE(card, nullptr) << "the agent still waits on someone";
    EXPECT_TRUE(std::ranges::any_of(card->findChildren<QLabel*>(), [](const QLabel* label) {
        return label->isVisible() && label->text() == QStringLiteral("Claude is waiting for your input");
    }));

    reply(events({prompt("p2", 6)}, 7), [&] { return !state().client().promptResolved(std::string(session)); });
    EXPECT_TRUE(livetest::waitUntil([&] { settle(); return answers() == 2; })) << "a prompt asked anew is answered on the page";
}

TEST_F(TaskPageTest, EveryTaskOfTheDemoOrganisationOpensWithItsData)
{
    ASSERT_FALSE(state().taskSource().tasks().empty());
    const std::vector<ZezuzozTask> all = state().taskSource().tasks();
    for (const ZezuzozTask& task : all) {
        TaskFocusView& shown = open(task.id, 1500);
        EXPECT_EQ(labelText(shown, "taskPage.title").toStdString(), task.title) << task.id;
        EXPECT_EQ(labelText(shown, "taskPage.id").toStdString(), task.id);
        EXPECT_FALSE(sections().empty()) << task.id;
        EXPECT_EQ(shown.hasSession(), tab(TaskPageTab::session).canBeChosen()) << task.id;
    }
    for (const char* id : {"ATL-161", "ATL-147"}) {
        if (!state().taskSource().task(id))
            continue;
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("taskpage-demo-") + QString::fromLatin1(id), [&] {
            state().resizeWindow(1500);
            auto shown = std::make_unique<TaskFocusView>(state(), id);
            shown->resize(int(1500 - state().windowLayout().sidebarSpace()), 1000);
            shown->show();
            settle();
            return std::unique_ptr<QWidget>(std::move(shown));
        }));
    }
}

// Every sample task awaiting approval counts the same sign-offs in its stage track as on its
// approval card: the risk's number where the task has a risk assessment.
TEST_F(TaskPageTest, TheStageTrackAndTheApprovalCardCountTheSameApprovals)
{
    int seen = 0;
    for (const ZezuzozTask& task : state().taskSource().tasks()) {
        if (task.state != TaskState::awaitingApproval)
            continue;
        SCOPED_TRACE(task.id);
        TaskFocusView& shown = open(task.id, 1600);
        const auto countShown = [&shown] {
            const auto* label = shown.findChild<ThemedLabel*>(QStringLiteral("approvalCount"));
            return label && label->isVisibleTo(&shown) ? label->text() : QString();
        };
        ASSERT_SOON(!countShown().isEmpty());
        const QString count = countShown();
        const auto* track = shown.findChild<StageTrack*>();
        ASSERT_TRUE(track);
        const QStringList notes = track->notes();
        EXPECT_TRUE(std::ranges::any_of(notes, [&](const QString& note) { return note.startsWith(count + QLatin1Char(' ')); }))
            << count.toStdString() << " against " << notes.join(QStringLiteral(" | ")).toStdString();
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

// Where a widget stood, in its window, when it was first painted.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget& watched) : m_watched(watched) { watched.installEventFilter(this); }
    const std::optional<QRect>& geometry() const { return m_geometry; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_geometry)
            m_geometry = QRect(m_watched.mapTo(m_watched.window(), QPoint(0, 0)), m_watched.size());
        return false;
    }

private:
    QWidget& m_watched;
    std::optional<QRect> m_geometry;
};

QRect inWindow(QWidget& widget)
{
    return {widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()};
}

// A task in review, as the benchmark's: its stages recorded, its criteria many.
ZezuzozTask reviewedTaskWithStages()
{
    ZezuzozTask task = taskOfManyCriteria();
    task.createdAtMs = 1'700'000'000'000;
    task.stages = {{Wire::TaskState::planning, std::nullopt, task.createdAtMs, task.createdAtMs + 100, std::nullopt}};
    return task;
}

// The rail's first paint is already its last layout: a card laid out at the sizes its parts had
// before they joined the window, one turn taller than it settles, moved the cards below it.
TEST_F(TaskPageTest, TheRailsCardsStandInTheirFirstPaintWhereTheyStayOnceThePageSettles)
{
    useTasks({reviewedTaskWithStages()});
    state().resizeWindow(1600);
    TaskFocusView shown(state(), "A-1");
    shown.resize(int(1600 - state().windowLayout().sidebarSpace()), 1000);
    QWidget* time = shown.infoCards()->findChild<QWidget*>(QStringLiteral("card.time"));
    QWidget* details = shown.infoCards()->findChild<QWidget*>(QStringLiteral("card.details"));
    ASSERT_TRUE(time && details);
    const FirstPaint timeFirst(*time);
    const FirstPaint detailsFirst(*details);
    shown.show();
    ASSERT_SOON(timeFirst.geometry() && detailsFirst.geometry());
    ASSERT_SOON(!doneWhenOf(shown).filling());
    settle();
    EXPECT_EQ(*timeFirst.geometry(), inWindow(*time));
    EXPECT_EQ(*detailsFirst.geometry(), inWindow(*details));
}

struct RenderRow {
    const char* name;
    TaskState state;
    bool queued;
    double width;
};

TEST_F(TaskPageTest, RendersOfThePageInSeveralStates)
{
    const RenderRow rows[] = {{"queued-wide", TaskState::backlog, true, 1600}, {"building-wide", TaskState::building, false, 1600},
                              {"review-wide", TaskState::reviewing, false, 1600}, {"merged-narrow", TaskState::merged, false, 1000},
                              {"review-narrow", TaskState::reviewing, false, 1000}};
    for (const RenderRow& row : rows) {
        ZezuzozTask task = fullTask("A-7", row.state);
        task.queued = row.queued;
        task.title = "Sign in with a passkey";
        task.updated = "5m";
        task.viewers = {Agent{"Bea"}};
        useTasks({task});
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("taskpage-") + QString::fromLatin1(row.name), [&] {
            state().resizeWindow(row.width);
            auto shown = std::make_unique<TaskFocusView>(state(), "A-7");
            shown->resize(int(row.width - state().windowLayout().sidebarSpace()), 1000);
            shown->show();
            settle();
            return std::unique_ptr<QWidget>(std::move(shown));
        }));
    }
}

} // namespace
} // namespace taskpagetest
