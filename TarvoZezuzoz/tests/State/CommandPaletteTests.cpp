#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

namespace statetest {
namespace {

using SectionKind = PaletteSection::Kind;

std::vector<PaletteItem> items(const std::vector<PaletteSection>& sections)
{
    return CommandPaletteModel::flatten(sections);
}

std::optional<PaletteSection> section(const std::vector<PaletteSection>& sections, SectionKind kind)
{
    const auto found = std::ranges::find(sections, kind, &PaletteSection::kind);
    return found == sections.end() ? std::nullopt : std::optional(*found);
}

bool offers(AppState& state, PaletteAction action)
{
    state.palette().setPaletteQuery(std::string(title(action)));
    const auto actions = section(state.palette().paletteSections(), SectionKind::actions);
    return actions && std::ranges::find(actions->items, PaletteItem::action(action)) != actions->items.end();
}

bool offersPage(AppState& state, Destination::Kind page)
{
    state.palette().setPaletteQuery("statistics");
    const auto pages = section(state.palette().paletteSections(), SectionKind::pages);
    return pages && std::ranges::any_of(pages->items, [&](const PaletteItem& item) { return item.pageValue()->destination.kind() == page; });
}

class Palette : public TaskActionFixture {
protected:
    void SetUp() override
    {
        state().operations().copyToClipboard = [this](const std::string& text) { copied.push_back(text); };
    }

    // The keys of the rows shown now, in order.
    std::vector<std::string> paletteKeys()
    {
        std::vector<std::string> shown;
        for (const PaletteItem& item : CommandPaletteModel::flatten(state().palette().paletteSections()))
            shown.push_back(item.key());
        return shown;
    }

    std::vector<std::string> copied;
};

std::vector<ZezuzozTask> namedTasks(const std::vector<std::pair<std::string, std::string>>& titles)
{
    std::vector<ZezuzozTask> tasks;
    for (const auto& [id, title] : titles) {
        ZezuzozTask task;
        task.id = id;
        task.title = title;
        task.goalID = "goal-1";
        task.goalName = "Billing";
        tasks.push_back(std::move(task));
    }
    return tasks;
}

// The tasks the palette lists for `query`, by id.
std::vector<std::string> tasksFound(AppState& state, const std::string& query)
{
    state.palette().setPaletteQuery(query);
    std::vector<std::string> found;
    if (const auto tasks = section(state.palette().paletteSections(), SectionKind::tasks))
        for (const PaletteItem& item : tasks->items)
            found.push_back(item.key());
    return found;
}

// Open state, query and highlight ---------------------------------------------------------------

// The task search is indexed on a worker once the tasks arrive, before anyone opens the palette; a
// list replaced while that runs is indexed again, and only the list as it is shows.
TEST_F(Palette, TheTaskSearchIsPreparedBeforeAnOpenForTheListAsItIs)
{
    useTasks(namedTasks({{"BILL-1", "Invoice rounding"}, {"BILL-2", "Refund retries"}}));
    EXPECT_FALSE(state().palette().paletteSearchPrepared());
    QCoreApplication::processEvents();
    useTasks(namedTasks({{"BILL-3", "Ledger export"}, {"BILL-2", "Refund retries"}}));
    ASSERT_TRUE(livetest::waitUntil([&] { return state().palette().paletteSearchPrepared(); }));
    state().palette().togglePalette();
    EXPECT_TRUE(tasksFound(state(), "invoice").empty());
    EXPECT_EQ(tasksFound(state(), "ledger"), std::vector<std::string>{PaletteItem::task("BILL-3").key()});
}

// Opened before the worker is done, the palette answers from the list at once, and the worker's
// search that comes after shows the same.
TEST_F(Palette, AnOpenBeforeTheSearchIsPreparedAnswersFromTheList)
{
    useTasks(namedTasks({{"BILL-1", "Invoice rounding"}, {"BILL-2", "Refund retries"}}));
    state().palette().togglePalette();
    const std::vector<std::string> expected{PaletteItem::task("BILL-1").key()};
    EXPECT_EQ(tasksFound(state(), "invoice"), expected);
    // Answering did not index the tasks on the window's thread: that is the workers' to do.
    EXPECT_FALSE(state().palette().paletteSearchPrepared());
    ASSERT_TRUE(livetest::waitUntil([&] { return state().palette().paletteSearchPrepared(); }));
    EXPECT_EQ(tasksFound(state(), "invoice"), expected);
}

// Opened before the worker is done, a long list is answered from its first tasks at once; the tasks
// after them fill in when the worker's search is ready.
TEST_F(Palette, AnOpenBeforeTheSearchIsPreparedFillsInTheRestOfALongList)
{
    std::vector<std::pair<std::string, std::string>> titles;
    for (std::size_t i = 0; i <= CommandPaletteModel::tasksScoredUnranked; ++i)
        titles.emplace_back("BILL-" + std::to_string(i), "Ledger row " + std::to_string(i));
    titles.front().second = "Invoice totals";
    titles.back().second = "Invoice rounding";
    useTasks(namedTasks(titles));
    state().palette().togglePalette();
    int indexed = 0;
    QObject::connect(&state().palette(), &CommandPalette::tasksIndexed, &state(), [&indexed] { ++indexed; });
    const std::string first = PaletteItem::task("BILL-0").key();
    const std::string last = PaletteItem::task(titles.back().first).key();
    EXPECT_EQ(tasksFound(state(), "invoice"), std::vector<std::string>{first});
    ASSERT_TRUE(livetest::waitUntil([&] { return state().palette().paletteSearchPrepared(); }));
    EXPECT_EQ(indexed, 1);
    EXPECT_EQ(tasksFound(state(), "invoice"), (std::vector<std::string>{first, last}));
}

// The person highlighted a row before the rest filled in, and a task ranked above it came in: the
// same row stays highlighted, so Return runs what the person chose.
TEST_F(Palette, TheHighlightedRowStaysHighlightedWhenTheRestFillsIn)
{
    std::vector<std::pair<std::string, std::string>> titles;
    for (std::size_t i = 0; i <= CommandPaletteModel::tasksScoredUnranked; ++i)
        titles.emplace_back("BILL-" + std::to_string(i), "Ledger row " + std::to_string(i));
    titles[0].second = "Invoice totals for the March ledger";
    titles[1].second = "Invoice rounding in the yearly ledger";
    titles.back().second = "Invoice";
    useTasks(namedTasks(titles));
    state().palette().togglePalette();
    const std::string chosen = PaletteItem::task("BILL-1").key();
    const std::string late = PaletteItem::task(titles.back().first).key();
    state().palette().setPaletteQuery("invoice");
    const auto before = paletteKeys();
    const auto at = std::ranges::find(before, chosen);
    ASSERT_NE(at, before.end());
    state().palette().setPaletteSelection(static_cast<int>(at - before.begin()));
    ASSERT_TRUE(livetest::waitUntil([&] { return state().palette().paletteSearchPrepared(); }));
    const auto after = paletteKeys();
    ASSERT_LT(std::ranges::find(after, late), std::ranges::find(after, chosen)) << "the late task ranks above the chosen one";
    EXPECT_EQ(after.at(static_cast<std::size_t>(state().palette().paletteSelection())), chosen);
}

// Tasks that fill in can push the highlighted one out of the answer: the highlight then goes to the
// first row, as with a new query, never to whatever took the highlighted one's place.
TEST_F(Palette, AHighlightedRowPushedOutOfTheAnswerByTheFillInGoesToTheFirstRow)
{
    std::vector<std::pair<std::string, std::string>> titles;
    for (std::size_t i = 0; i < CommandPaletteModel::tasksScoredUnranked + 12; ++i)
        titles.emplace_back("BILL-" + std::to_string(i), "Ledger row " + std::to_string(i));
    titles[0].second = "Invoice totals for the March ledger";
    titles[1].second = "Invoice rounding in the yearly ledger";
    for (std::size_t i = CommandPaletteModel::tasksScoredUnranked; i < titles.size(); ++i)
        titles[i].second = "Invoice";
    useTasks(namedTasks(titles));
    state().palette().togglePalette();
    state().palette().setPaletteQuery("invoice");
    const std::vector<std::string> before = paletteKeys();
    const auto at = std::ranges::find(before, PaletteItem::task("BILL-1").key());
    ASSERT_NE(at, before.end());
    ASSERT_GT(at - before.begin(), 0);
    state().palette().setPaletteSelection(static_cast<int>(at - before.begin()));
    ASSERT_TRUE(livetest::waitUntil([&] { return state().palette().paletteSearchPrepared(); }));
    ASSERT_EQ(std::ranges::count(paletteKeys(), PaletteItem::task("BILL-1").key()), 0) << "the fill-in pushed it out";
    EXPECT_EQ(state().palette().paletteSelection(), 0);
}

// Tasks changing under an unchanged query keep the highlight on its item, and a highlighted task
// that no longer matches gives the highlight to the first row.
TEST_F(Palette, RowsChangingUnderTheQueryKeepTheHighlightOnItsItem)
{
    useTasks(namedTasks({{"ATL-1", "Invoice totals"}, {"ATL-2", "Invoice rounding"}, {"ATL-3", "Ledger export"}}));
    state().palette().togglePalette();
    state().palette().setPaletteQuery("invoice");
    const std::string rounding = PaletteItem::task("ATL-2").key();
    const auto highlighted = [this] { return paletteKeys().at(static_cast<std::size_t>(state().palette().paletteSelection())); };
    const std::vector<std::string> before = paletteKeys();
    state().palette().setPaletteSelection(static_cast<int>(std::ranges::find(before, rounding) - before.begin()));
    ASSERT_EQ(highlighted(), rounding);

    useTasks(namedTasks({{"ATL-3", "Invoice"}, {"ATL-1", "Invoice totals"}, {"ATL-2", "Invoice rounding"}}));
    EXPECT_EQ_SOON(highlighted(), rounding) << "a task come in above it leaves the highlight on it";
    ASSERT_NE(state().palette().paletteSelection(), 0);

    useTasks(namedTasks({{"ATL-3", "Invoice"}, {"ATL-1", "Invoice totals"}, {"ATL-2", "Ledger rounding"}}));
    EXPECT_EQ_SOON(state().palette().paletteSelection(), 0) << "it left the answer";
}

// A list longer than a slice is copied for the worker over several passes of the event loop; a
// change of a task already copied starts the copy again, so the search prepared is the list's as it is.
TEST_F(Palette, AListCopiedInSlicesIsSearchedAsItIsAfterAChangeMidway)
{
    std::vector<std::pair<std::string, std::string>> titles;
    for (std::size_t i = 0; i < 2 * CommandPalette::paletteCopySlice + 1; ++i)
        titles.emplace_back("BILL-" + std::to_string(i), "Ledger row " + std::to_string(i));
    useTasks(namedTasks(titles));
    QCoreApplication::processEvents();
    titles.front().second = "Invoice rounding";
    useTasks(namedTasks(titles));
    ASSERT_TRUE(livetest::waitUntil([&] { return state().palette().paletteSearchPrepared(); }));
    state().palette().togglePalette();
    EXPECT_EQ(tasksFound(state(), "invoice"), std::vector<std::string>{PaletteItem::task("BILL-0").key()});
}

// A live feed updates tasks in place more often than a long list is copied for the workers: the copy
// goes on through the updates, and the search made from it shows each of them.
TEST_F(Palette, AListCopiedInSlicesIsPreparedThoughTasksChangeInPlaceEveryTurn)
{
    std::vector<std::pair<std::string, std::string>> titles;
    for (std::size_t i = 0; i < 3 * CommandPalette::paletteCopySlice; ++i)
        titles.emplace_back("BILL-" + std::to_string(i), "Ledger row " + std::to_string(i));
    useTasks(namedTasks(titles));
    const std::vector<std::string> changing{"BILL-0", "BILL-" + std::to_string(CommandPalette::paletteCopySlice),
                                            "BILL-" + std::to_string(3 * CommandPalette::paletteCopySlice - 1)};
    std::size_t round = 0;
    ASSERT_TRUE(livetest::waitUntil([&] {
        if (round >= changing.size() && state().palette().paletteSearchPrepared())
            return true;
        state().demo().update(changing[round % changing.size()], [&](ZezuzozTask& task) { task.title = "Invoice rounding " + std::to_string(round); });
        ++round;
        return false;
    }));
    state().palette().togglePalette();
    std::vector<std::string> found = tasksFound(state(), "invoice rounding");
    std::vector<std::string> expected;
    for (const std::string& id : changing)
        expected.push_back(PaletteItem::task(id).key());
    std::ranges::sort(found);
    std::ranges::sort(expected);
    EXPECT_EQ(found, expected);
}

TEST_F(Palette, TheHighlightWrapsAroundBothEnds)
{
    state().palette().togglePalette();
    const auto count = static_cast<int>(items(state().palette().paletteSections()).size());
    ASSERT_GT(count, 2);
    state().palette().movePaletteSelection(-1);
    EXPECT_EQ(state().palette().paletteSelection(), count - 1);
    state().palette().movePaletteSelection(1);
    EXPECT_EQ(state().palette().paletteSelection(), 0);
    state().palette().movePaletteSelection(count + 2);
    EXPECT_EQ(state().palette().paletteSelection(), 2);
}

TEST_F(Palette, WithNothingToShowTheArrowsAndReturnDoNothing)
{
    useTasks({});
    state().palette().togglePalette();
    state().palette().setPaletteQuery("zzzzzzzz");
    ASSERT_TRUE(state().palette().paletteSections().empty());
    state().palette().movePaletteSelection(1);
    EXPECT_EQ(state().palette().paletteSelection(), 0);
    state().palette().runPaletteSelection();
    EXPECT_TRUE(state().palette().showPalette());
}

TEST_F(Palette, TypingResetsTheHighlightAndClosingEmptiesTheQuery)
{
    state().palette().togglePalette();
    EXPECT_TRUE(state().palette().showPalette());
    state().palette().setPaletteSelection(3);
    state().palette().setPaletteQuery("a");
    EXPECT_EQ(state().palette().paletteSelection(), 0);
    state().palette().setPaletteSelection(2);
    state().palette().setPaletteQuery("a");
    EXPECT_EQ(state().palette().paletteSelection(), 2);
    state().palette().togglePalette();
    EXPECT_FALSE(state().palette().showPalette());
    EXPECT_EQ(state().palette().paletteQuery(), "");
    EXPECT_EQ(state().palette().paletteSelection(), 0);
}

TEST_F(Palette, EscapeLeavesMoveModeFirstThenCloses)
{
    useTasks({sampleTask("A-1", TaskState::building)});
    state().palette().togglePalette();
    state().palette().perform(PaletteItem::taskAction("A-1", TaskAction::moveToGoal));
    EXPECT_TRUE(state().palette().showPalette());
    EXPECT_EQ(state().palette().paletteMovingTask(), std::optional<std::string>("A-1"));
    const auto sections = state().palette().paletteSections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].kind, SectionKind::moveTargets);
    state().palette().setPaletteQuery("bill");
    state().palette().paletteEscape();
    EXPECT_FALSE(state().palette().paletteMovingTask());
    EXPECT_EQ(state().palette().paletteQuery(), "");
    EXPECT_TRUE(state().palette().showPalette());
    state().palette().paletteEscape();
    EXPECT_FALSE(state().palette().showPalette());
}

TEST_F(Palette, OpeningReloadsTheRecentItemsAndHidesOnesThatAreGone)
{
    useTasks({sampleTask("A-1", TaskState::building)});
    boardDefaults().setStringList("paletteRecent.mockup", {"task:GONE-1", "task:A-1", "doc:demo", "goal:x"});
    state().palette().togglePalette();
    EXPECT_EQ(state().palette().recentPaletteItems().size(), 3u);
    const auto recent = section(state().palette().paletteSections(), SectionKind::recent);
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent->items, (std::vector<PaletteItem>{PaletteItem::task("A-1"), PaletteItem::doc("demo")}));
    EXPECT_EQ(boardDefaults().stringList("paletteRecent.mockup")->size(), 4u);
}

// What is offered ------------------------------------------------------------------------------

TEST_F(Palette, StatisticsIsForAdminsWhileSignedIn)
{
    EXPECT_TRUE(offersPage(state(), Destination::Kind::statistics));
    auto first = livetest::snapshot();
    goLiveWith(first);
    EXPECT_FALSE(offersPage(state(), Destination::Kind::statistics));
}

TEST_F(Palette, AnAdminSeesStatistics)
{
    auto first = livetest::snapshot();
    first.me.role = "admin";
    first.members[0].role = "admin";
    goLiveWith(first);
    EXPECT_TRUE(offersPage(state(), Destination::Kind::statistics));
}

TEST_F(Palette, TheTaskPanelToggleNeedsTasksToOpenInThePanel)
{
    EXPECT_FALSE(offers(state(), PaletteAction::toggleTaskPanel));
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    EXPECT_TRUE(offers(state(), PaletteAction::toggleTaskPanel));
}

TEST_F(Palette, TheLineCommandsNeedAFactoryAndRestartNeedsAHold)
{
    EXPECT_FALSE(offers(state(), PaletteAction::stopTheLine));
    auto first = livetest::snapshot();
    goLiveWith(first);
    EXPECT_TRUE(offers(state(), PaletteAction::stopTheLine));
    EXPECT_FALSE(offers(state(), PaletteAction::restartTheLine));
    first.mergeHolds = std::vector<Wire::MergeHold>{Wire::MergeHold{"acme/app", "incident", "mira", 1}};
    reply(Wire::ServerToClient(first), [&] { return !client().feed().mergeHolds().empty(); });
    EXPECT_TRUE(offers(state(), PaletteAction::restartTheLine));
}

TEST_F(Palette, SnoozingOffersResumeUntilTheSnoozeEnds)
{
    EXPECT_TRUE(offers(state(), PaletteAction::snoozeNotifications1h));
    EXPECT_FALSE(offers(state(), PaletteAction::resumeNotifications));
    state().palette().perform(PaletteItem::action(PaletteAction::snoozeNotifications1h));
    EXPECT_EQ(toastText(), "Notifications snoozed for 1 hour");
    EXPECT_EQ(state().preferences().notificationSnooze().snoozedUntil, clock.wallNow() + std::chrono::hours(1));
    EXPECT_FALSE(offers(state(), PaletteAction::snoozeNotifications1h));
    EXPECT_FALSE(offers(state(), PaletteAction::snoozeUntilTomorrow));
    EXPECT_TRUE(offers(state(), PaletteAction::resumeNotifications));
    clock.advance(std::chrono::hours(1));
    EXPECT_TRUE(state().preferences().notificationSnooze().snoozedUntil) << "the snooze ends a second after its end";
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(state().preferences().notificationSnooze().snoozedUntil);
    EXPECT_FALSE(appDefaults().contains(NotificationSnooze::snoozedUntilKey));
    EXPECT_TRUE(offers(state(), PaletteAction::snoozeUntilTomorrow));
    state().preferences().setNotificationSnooze(NotificationSnooze{false, std::nullopt});
    EXPECT_TRUE(offers(state(), PaletteAction::resumeNotifications));
    state().palette().perform(PaletteItem::action(PaletteAction::resumeNotifications));
    EXPECT_TRUE(state().preferences().notificationSnooze().enabled);
    EXPECT_EQ(toastText(), "Notifications resumed");
}

TEST_F(Palette, TheNotificationSwitchesSurviveARestart)
{
    using namespace std::chrono_literals;
    const auto until = clock.wallNow() + 2h;
    state().preferences().snoozeNotifications(until);
    launch({});
    EXPECT_EQ(state().preferences().notificationSnooze(), (NotificationSnooze{true, until}));
    // A snooze kept from the run before still ends on time.
    clock.advance(2h + 1s);
    EXPECT_EQ(state().preferences().notificationSnooze(), (NotificationSnooze{true, std::nullopt}));

    state().preferences().setNotificationSnooze(NotificationSnooze{false, std::nullopt});
    launch({});
    EXPECT_EQ(state().preferences().notificationSnooze(), (NotificationSnooze{false, std::nullopt}));

    // An end already past stays stored and holds nothing back.
    state().preferences().setNotificationSnooze(NotificationSnooze{true, clock.wallNow() - 1h});
    launch({});
    EXPECT_EQ(state().preferences().notificationSnooze().snoozedUntil, clock.wallNow() - 1h);
    EXPECT_TRUE(state().preferences().notificationSnooze().isActive(clock.wallNow()));
    EXPECT_TRUE(appDefaults().contains(NotificationSnooze::snoozedUntilKey));

    // Values of another kind count as absent: on, not snoozed.
    appDefaults().setString(NotificationSnooze::enabledKey, "maybe");
    appDefaults().setString(NotificationSnooze::snoozedUntilKey, "tomorrow-ish");
    launch({});
    EXPECT_EQ(state().preferences().notificationSnooze(), (NotificationSnooze{true, std::nullopt}));
}

TEST_F(Palette, SnoozingUntilTomorrowEndsAtNineInTheMorning)
{
    state().palette().perform(PaletteItem::action(PaletteAction::snoozeUntilTomorrow));
    const auto until = state().preferences().notificationSnooze().snoozedUntil;
    ASSERT_TRUE(until);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until->time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    EXPECT_EQ(local.time(), QTime(9, 0));
    EXPECT_GT(*until, clock.wallNow());
    EXPECT_EQ(toastText(), "Notifications snoozed until tomorrow");
}

TEST_F(Palette, OtherFactoriesAreOfferedButNotTheConnectedOne)
{
    goLiveWith();
    auto saved = client().savedFactories();
    saved.emplace_back(boost::urls::url("https://other.example"), "other", "Other org", clock.wallNow());
    client().setSavedFactories(saved);
    state().palette().setPaletteQuery("switch");
    const auto factories = section(state().palette().paletteSections(), SectionKind::factories);
    ASSERT_TRUE(factories);
    EXPECT_EQ(factories->items, std::vector<PaletteItem>{PaletteItem::zezuzoz(saved.back().id())});
}

TEST_F(Palette, LiveDocsCarryTheirGoalsName)
{
    auto first = livetest::snapshot();
    Wire::Doc doc;
    doc.id = "d1";
    doc.title = "Rollout plan";
    doc.goal = "g1";
    first.docs = std::vector<Wire::Doc>{doc};
    goLiveWith(first);
    state().palette().setPaletteQuery("rollout");
    const auto docs = section(state().palette().paletteSections(), SectionKind::docs);
    ASSERT_TRUE(docs);
    EXPECT_EQ(docs->items, std::vector<PaletteItem>{PaletteItem::doc("d1")});
    state().palette().setPaletteQuery("launch");
    EXPECT_TRUE(section(state().palette().paletteSections(), SectionKind::docs));
}

TEST_F(Palette, ThisTaskIsTheOpenTask)
{
    useTasks({sampleTask("A-1", TaskState::awaitingApproval)});
    state().navigation().setFocusedTask("A-1");
    const auto sections = state().palette().paletteSections();
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections[0].kind, SectionKind::thisTask);
    EXPECT_EQ(sections[0].taskID, std::optional<std::string>("A-1"));
    EXPECT_NE(std::ranges::find(sections[0].items, PaletteItem::taskAction("A-1", TaskAction::approvePlan)), sections[0].items.end());
    state().navigation().setFocusedTask("NONE");
    EXPECT_FALSE(section(state().palette().paletteSections(), SectionKind::thisTask));
}

// Moving to another goal -------------------------------------------------------------------------

TEST_F(Palette, LiveMoveTargetsSayWhyAGoalCannotTakeTheTask)
{
    auto first = livetest::snapshot();
    first.goals[0].repo = "acme/app";
    first.goals[1].repos = {"acme/site"};
    first.goals.push_back(livetest::goal("g3", "Docs"));
    first.goals[2].repos = {"ACME/App"};
    goLiveWith(first);
    const auto targets = state().palette().moveTargets("t1");
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].goal.name, "Polish");
    EXPECT_EQ(targets[0].blocked, std::optional<std::string>("doesn't work in acme/app"));
    EXPECT_EQ(targets[1].goal.name, "Docs");
    EXPECT_FALSE(targets[1].blocked);

    state().palette().togglePalette();
    state().palette().perform(PaletteItem::taskAction("t1", TaskAction::moveToGoal));
    state().palette().perform(PaletteItem::moveTarget("t1", "g2"));
    EXPECT_TRUE(state().palette().showPalette());
    EXPECT_EQ(state().palette().paletteMovingTask(), std::optional<std::string>("t1"));
    EXPECT_TRUE(sentSinceLast().empty());
    state().palette().perform(PaletteItem::moveTarget("t1", "g3"));
    EXPECT_FALSE(state().palette().showPalette());
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.moveGoal","id":"t1","goal":"g3"})"));
}

TEST_F(Palette, AGoalWithoutRepositoriesTakesATaskOfTheSameFolder)
{
    auto first = livetest::snapshot();
    first.goals[0].folder = "/work/site";
    first.goals[1].folder = "/work/site";
    first.goals.push_back(livetest::goal("g3", "Elsewhere"));
    first.goals[2].folder = "/work/other";
    goLiveWith(first);
    const auto targets = state().palette().moveTargets("t1");
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_FALSE(targets[0].blocked);
    EXPECT_EQ(targets[1].blocked, std::optional<std::string>("doesn't work in site"));
}

// Running items -----------------------------------------------------------------------------------

struct ItemRow {
    const char* name;
    PaletteItem item;
    std::function<bool(AppState&)> done;
};

class RunItem : public Palette, public ::testing::WithParamInterface<ItemRow> {};

TEST_P(RunItem, ClosesThePaletteAndActs)
{
    useTasks({sampleTask("A-1", TaskState::building)});
    int settingsOpened = 0;
    state().palette().openSettings = [&] { ++settingsOpened; };
    state().palette().togglePalette();
    state().palette().perform(GetParam().item);
    EXPECT_FALSE(state().palette().showPalette());
    EXPECT_TRUE(GetParam().done(state()));
    if (GetParam().item.kind == PaletteItem::Kind::settingsPane) {
        EXPECT_EQ(settingsOpened, 1);
        EXPECT_EQ(appDefaults().string("settingsTab"), std::optional<std::string>("merging"));
    }
}

INSTANTIATE_TEST_SUITE_P(Palette, RunItem,
    ::testing::Values(
        ItemRow{"Task", PaletteItem::task("A-1"), [](AppState& s) { return s.navigation().focusedTask() == std::optional<std::string>("A-1"); }},
        ItemRow{"Goal", PaletteItem::goal("goal-billing", "Billing v2"),
            [](AppState& s) { return s.navigation().destination() == Destination::goal("goal-billing"); }},
        ItemRow{"Page", PaletteItem::page(PalettePage::all()[0]),
            [](AppState& s) { return s.navigation().destination().kind() == Destination::Kind::inbox; }},
        ItemRow{"Doc", PaletteItem::doc("demo"), [](AppState& s) { return s.navigation().destination() == Destination::doc("demo"); }},
        ItemRow{"NewDoc", PaletteItem::action(PaletteAction::newDoc),
            [](AppState& s) { return s.navigation().destination().kind() == Destination::Kind::docs && s.notesAndDocs().creatingDoc(); }},
        ItemRow{"NewGoal", PaletteItem::action(PaletteAction::newGoal), [](AppState& s) { return s.sheets().goalSheet() == MachineSheet::makeNew(); }},
        ItemRow{"NewTask", PaletteItem::action(PaletteAction::newTask), [](AppState& s) { return s.composer().isComposing(); }},
        ItemRow{"Dark", PaletteItem::action(PaletteAction::themeDark), [](AppState& s) { return s.preferences().appearance() == Appearance::dark; }},
        ItemRow{"Feedback", PaletteItem::action(PaletteAction::sendFeedback), [](AppState& s) { return s.sheets().showsFeedback(); }},
        ItemRow{"StopTheLine", PaletteItem::action(PaletteAction::stopTheLine), [](AppState& s) { return s.sheets().showsStopTheLine(); }},
        ItemRow{"RestartTheLine", PaletteItem::action(PaletteAction::restartTheLine), [](AppState& s) { return s.sheets().confirmsRestartLine(); }},
        ItemRow{"AddFactory", PaletteItem::action(PaletteAction::addZezuzoz), [](AppState& s) { return s.sheets().showOnboarding(); }},
        ItemRow{"ToggleSidebar", PaletteItem::action(PaletteAction::toggleSidebar), [](AppState& s) { return s.windowLayout().sidebarCollapsed(); }},
        ItemRow{"Shortcuts", PaletteItem::action(PaletteAction::keyboardShortcuts), [](AppState& s) { return s.palette().showsKeyboardShortcuts(); }},
        ItemRow{"Settings", PaletteItem::settingsPane(PaletteSettingsPane::sidebarPanes()[9]), [](AppState&) { return true; }}),
    [](const auto& info) { return info.param.name; });

TEST_F(Palette, TheTaskPanelCommandShowsAndHidesThePanel)
{
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    const bool shown = state().navigation().showInspector();
    state().palette().perform(PaletteItem::action(PaletteAction::toggleTaskPanel));
    EXPECT_NE(state().navigation().showInspector(), shown);
    state().palette().perform(PaletteItem::action(PaletteAction::toggleTaskPanel));
    EXPECT_EQ(state().navigation().showInspector(), shown);
}

// A saved factory whose token is gone can only be signed in to again.
TEST_F(Palette, SwitchingToAFactoryWithoutATokenStartsOnboarding)
{
    auto saved = client().savedFactories();
    saved.emplace_back(boost::urls::url("https://other.example"), "other", "Other org", clock.wallNow());
    client().setSavedFactories(saved);
    state().palette().perform(PaletteItem::zezuzoz(saved.back().id()));
    EXPECT_SOON(state().sheets().showOnboarding());
}

TEST_F(Palette, ReturnRunsTheHighlightedRow)
{
    useTasks({sampleTask("A-1", TaskState::building)});
    state().palette().togglePalette();
    state().palette().setPaletteQuery("A-1");
    ASSERT_EQ(items(state().palette().paletteSections()).front(), PaletteItem::task("A-1"));
    state().palette().runPaletteSelection();
    EXPECT_FALSE(state().palette().showPalette());
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("A-1"));
}

struct TaskActionRow {
    const char* name;
    TaskAction action;
    std::function<bool(AppState&, const std::vector<std::string>&)> done;
};

class RunTaskAction : public Palette, public ::testing::WithParamInterface<TaskActionRow> {};

TEST_P(RunTaskAction, ActsOnTheTask)
{
    auto task = sampleTask("A-1", TaskState::building);
    task.gitBranch = "a-1-fix";
    useTasks({task});
    state().palette().perform(GetParam().action, "A-1");
    EXPECT_TRUE(GetParam().done(state(), copied));
}

INSTANTIATE_TEST_SUITE_P(Palette, RunTaskAction,
    ::testing::Values(
        TaskActionRow{"Cancel", TaskAction::cancel, [](AppState& s, auto&) { return s.popovers().confirmingCancel() == std::optional<std::string>("A-1"); }},
        TaskActionRow{"Assign", TaskAction::assign, [](AppState& s, auto&) { return s.popovers().assigningTask() == std::optional<std::string>("A-1"); }},
        TaskActionRow{"Rename", TaskAction::rename, [](AppState& s, auto&) { return s.popovers().renamingTask() == std::optional<std::string>("A-1"); }},
        TaskActionRow{"Schedule", TaskAction::schedule, [](AppState& s, auto&) { return s.popovers().schedulingTask() == std::optional<std::string>("A-1"); }},
        TaskActionRow{"Move", TaskAction::moveToGoal, [](AppState& s, auto&) { return s.palette().paletteMovingTask() == std::optional<std::string>("A-1"); }},
        TaskActionRow{"Shareable", TaskAction::toggleShareable, [](AppState& s, auto&) { return s.taskSource().task("A-1")->shareable; }},
        TaskActionRow{"TakeOver", TaskAction::takeOver,
            [](AppState& s, auto&) { return s.taskSource().task("A-1")->owner.github == ZezuzozData::me().github; }},
        TaskActionRow{"CopyBranch", TaskAction::copyBranch,
            [](AppState& s, const std::vector<std::string>& c) {
                return c == std::vector<std::string>{"a-1-fix"} && s.toast()->text == "Copied a-1-fix";
            }},
        TaskActionRow{"CopyID", TaskAction::copyID, [](AppState&, const std::vector<std::string>& c) { return c == std::vector<std::string>{"A-1"}; }}),
    [](const auto& info) { return info.param.name; });

TEST_F(Palette, ATaskActionOnAnUnknownTaskDoesNothing)
{
    useTasks({sampleTask("A-1", TaskState::building)});
    state().palette().perform(TaskAction::cancel, "B-2");
    state().palette().perform(TaskAction::copyID, "B-2");
    EXPECT_FALSE(state().popovers().confirmingCancel());
    EXPECT_TRUE(copied.empty());
}

TEST_F(Palette, LiveShareableIsOneEdit)
{
    goLiveWith();
    state().palette().perform(TaskAction::toggleShareable, "t1");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.edit","id":"t1","shareable":true})"));
    EXPECT_TRUE(state().taskSource().task("t1")->shareable);
}

// Facts behind the offered task actions --------------------------------------------------------------

TEST_F(Palette, APersonWithoutALoginOwnsNoTask)
{
    auto orphan = sampleTask("A-1", TaskState::building);
    orphan.owner = Agent{"Nobody", {}, true};
    auto mine = sampleTask("A-2", TaskState::building);
    mine.owner = ZezuzozData::me();
    useTasks({orphan, mine});
    EXPECT_FALSE(state().palette().taskActionContext(*state().taskSource().task("A-1"), true, true).isOwner);
    EXPECT_TRUE(state().palette().taskActionContext(*state().taskSource().task("A-2"), true, false).isOwner);
    EXPECT_FALSE(state().palette().taskActionContext(*state().taskSource().task("A-2"), true, false).canAssign);
    EXPECT_TRUE(state().palette().taskActionContext(*state().taskSource().task("A-2"), true, false).canMove);
}

} // namespace
} // namespace statetest
