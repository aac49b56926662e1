// The assign, builds-on and reviewers popovers, the reviewers row, the effort picker and section and
// the share popover: real widgets offscreen over the demo data and the fake factory. Keys and
// clicks as a person gives them, the messages the factory receives, updates while a popover is open,
// and renders of each in both schemes.

#include "../TaskParts/TaskActionsFixture.h"

#include "../../Support/Renders.h"

#include <TarvoZezuzoz/Components/Assignment/AssignPopover.h>
#include <TarvoZezuzoz/Components/Assignment/BuildsOnPopover.h>
#include <TarvoZezuzoz/Components/Assignment/ReviewersPopover.h>
#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/Views/Assignment/EffortViews.h>
#include <TarvoZezuzoz/Views/Assignment/ReviewersRow.h>
#include <TarvoZezuzoz/Views/Assignment/SharePopover.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QCursor>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtMath>

#include <algorithm>
#include <cstdlib>

namespace taskactionstest {
namespace {

using TS = TaskState;

Agent human(std::string name, std::string login)
{
    return Agent{.name = std::move(name), .color = ColorPair::fromHex(0x2F6FEB, 0x5B8DEF), .isHuman = true, .github = std::move(login)};
}

class AssignmentPopovers : public TaskActionsFixture {
protected:
    ZezuzozTask demoTask(std::string id, TS taskState, std::string goal = "goal-auth")
    {
        ZezuzozTask task = sampleTask(std::move(id), taskState);
        task.goalID = std::move(goal);
        task.owner = ZezuzozData::me();
        return task;
    }

    template <class Popover>
    Popover& opened(const std::string& taskID)
    {
        auto* popover = new Popover(state(), taskID);
        popover->setAttribute(Qt::WA_DeleteOnClose);
        m_popovers.emplace_back(popover);
        popover->showUnder(QRect(100, 100, 10, 10));
        settle();
        return *popover;
    }

    static std::vector<std::string> rowNames(const FilterPopover& popover, const char* label)
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < popover.rowCount(); ++i)
            names.push_back(popover.row(i)->findChild<QLabel*>(QString::fromLatin1(label))->text().toStdString());
        return names;
    }

    static void key(FilterPopover& popover, Qt::Key pressed) { QTest::keyClick(&popover.field(), pressed); }

    // Task t1, building and Mira's, in an organisation of four people where the tester is an admin.
    void goLiveWithFourPeople()
    {
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.members = {livetest::member("tester"), livetest::member("mira"), livetest::member("ada"), livetest::member("zed")};
    first.members[0].name = "Terry Tester";
    first.members[1].name = "Mira Chen";
    first.members[2].name = "ada King";
    first.members[3].name = "Zed Ray";
    first.tasks = {livetest::task("t1")};
    first.tasks[0].state = Wire::TaskState::building;
    first.tasks[0].owner = "mira";
    first.me.role = "admin";
    first.members[0].role = "admin";
    goLiveWith(first);
    }

    void TearDown() override
    {
        for (const QPointer<QWidget>& popover : m_popovers)
            delete popover.data();
        TaskActionsFixture::TearDown();
    }

    std::vector<QPointer<QWidget>> m_popovers;
};

// Assign ------------------------------------------------------------------------------------------------

TEST_F(AssignmentPopovers, AssignFiltersMovesTheHighlightAndPicksByKeyboard)
{
    goLiveWithFourPeople();
    AssignPopover& popover = opened<AssignPopover>("t1");
    EXPECT_EQ(popover.title(), QStringLiteral("Assign t1 to"));
    EXPECT_EQ(rowNames(popover, "assign.name"), (std::vector<std::string>{"Mira Chen", "Terry Tester (you)", "ada King", "Zed Ray"}));
    EXPECT_TRUE(popover.row(0)->findChild<QWidget*>(QStringLiteral("assign.check"))->isVisibleTo(popover.row(0)));
    EXPECT_TRUE(popover.row(0)->isHighlighted());
    key(popover, Qt::Key_Up);
    EXPECT_EQ(popover.highlighted(), 0) << "up on the first row stays";
    for (int i = 0; i < 5; ++i)
        key(popover, Qt::Key_Down);
    EXPECT_EQ(popover.highlighted(), 3) << "down on the last row stays";
    QTest::keyClicks(&popover.field(), QStringLiteral("a"));
    EXPECT_EQ(popover.highlighted(), 0) << "typing puts the highlight back on top";
    popover.field().clear();
    key(popover, Qt::Key_Down);
    key(popover, Qt::Key_Down);
    key(popover, Qt::Key_Return);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.assign","id":"t1","owner":"ada"})")) << "by login, never by name";
}

// A pointer resting where the list opens or refills does not take the highlight from the keyboard, so
// Return picks the row the person moved to with the keys; a pointer that moves does take it.
TEST_F(AssignmentPopovers, RowsComingUnderAStillPointerLeaveTheHighlightToTheKeyboard)
{
    goLiveWithFourPeople();
    QPoint secondRow;
    {
        AssignPopover& first = opened<AssignPopover>("t1");
        ASSERT_GE(first.rowCount(), 3u);
        secondRow = first.row(1)->mapToGlobal(first.row(1)->rect().center());
        first.close();
    }
    QCursor::setPos(secondRow);
    AssignPopover& popover = opened<AssignPopover>("t1");
    ASSERT_EQ(popover.row(1)->mapToGlobal(popover.row(1)->rect().center()), secondRow);
    EXPECT_EQ(popover.highlighted(), 0) << "opened under the pointer";
    QTest::keyClicks(&popover.field(), QStringLiteral("e"));
    popover.field().clear();
    settle();
    EXPECT_EQ(popover.highlighted(), 0) << "refilled under the pointer";
    key(popover, Qt::Key_Down);
    key(popover, Qt::Key_Down);
    settle();
    EXPECT_EQ(popover.highlighted(), 2);

    FilterRow* third = popover.row(2);
    QTest::mouseMove(popover.row(1), popover.row(1)->rect().center() + QPoint(3, 0));
    EXPECT_TRUE(waitFor([&] { return popover.highlighted() == 1; })) << "a moving pointer takes it";
    EXPECT_FALSE(third->isHighlighted());
}

TEST_F(AssignmentPopovers, AssignShowsTheQueryWhenNobodyMatchesAndEscapeChangesNothing)
{
    useTasks({demoTask("A-1", TS::building)});
    state().popovers().setAssigningTask("A-1");
    AssignPopover& popover = opened<AssignPopover>("A-1");
    QTest::keyClicks(&popover.field(), QStringLiteral(" @nobody "));
    EXPECT_EQ(popover.emptyText(), QStringLiteral("No one matches \u2018 @nobody \u2019"));
    key(popover, Qt::Key_Down);
    key(popover, Qt::Key_Return);
    EXPECT_TRUE(popover.isVisible()) << "Return on an empty list does nothing";
    const Agent owner = taskNamed("A-1").owner;
    key(popover, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return m_popovers.back().isNull(); }));
    EXPECT_EQ(taskNamed("A-1").owner, owner);
    EXPECT_FALSE(state().popovers().assigningTask()) << "its own request ends with it";
}

TEST_F(AssignmentPopovers, AssignMirrorsTheDemoQueryAndTheDemoPickGivesTheTaskAway)
{
    useTasks({demoTask("A-1", TS::building), demoTask("A-2", TS::building)});
    state().popovers().setAssigningTask("A-1");
    AssignPopover& popover = opened<AssignPopover>("A-1");
    const std::vector<AssignMatch> everyone = popover.matches();
    ASSERT_GE(everyone.size(), 2u);
    const Agent other = everyone[1].person;
    state().popovers().setAssignQuery(*other.github);
    EXPECT_EQ(popover.query(), QString::fromStdString(*other.github));
    state().script().post(AssignPopover::demoPick, QStringLiteral("A-2"));
    state().script().post(AssignPopover::demoPick, 7);
    settle();
    EXPECT_TRUE(popover.isVisible()) << "another task's pick and a pick without text are ignored";
    state().script().post(AssignPopover::demoPick, QStringLiteral("A-1"));
    EXPECT_TRUE(waitFor([&] { return taskNamed("A-1").owner.github == other.github; }));
    EXPECT_EQ(toastText(), "Gave A-1 to " + other.firstName());
}

TEST_F(AssignmentPopovers, AnOpenAssignPopoverKeepsItsTextAndRowsWhenPeopleChange)
{
    useTasks({demoTask("A-1", TS::building)});
    AssignPopover& popover = opened<AssignPopover>("A-1");
    QTest::keyClicks(&popover.field(), QStringLiteral("e"));
    key(popover, Qt::Key_Down);
    const int highlighted = popover.highlighted();
    QPointer<FilterRow> kept = popover.row(0);
    ZezuzozTask retitled = taskNamed("A-1");
    retitled.title = "Another title";
    useTasks({retitled});
    settle();
    settle();
    EXPECT_EQ(popover.query(), QStringLiteral("e"));
    EXPECT_EQ(popover.highlighted(), highlighted);
    EXPECT_SOON(kept) << "a row whose person did not change is the same row";
    EXPECT_TRUE(popover.isVisible());
}

// Builds on -----------------------------------------------------------------------------------------------

TEST_F(AssignmentPopovers, BuildsOnOffersAtWorkFirstAndAppendsThePick)
{
    ZezuzozTask subject = demoTask("A-1", TS::backlog);
    subject.after = {"A-5"};
    useTasks({subject, demoTask("A-10", TS::backlog), demoTask("A-9", TS::reviewing), demoTask("A-3", TS::building),
              demoTask("A-5", TS::backlog), demoTask("A-4", TS::merged)});
    BuildsOnPopover& popover = opened<BuildsOnPopover>("A-1");
    EXPECT_EQ(popover.title(), QStringLiteral("A-1 builds on"));
    EXPECT_EQ(popover.offered(), (QStringList{"A-3", "A-9", "A-10"}));
    key(popover, Qt::Key_Down);
    key(popover, Qt::Key_Down);
    key(popover, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return taskNamed("A-1").after == std::vector<std::string>{"A-5", "A-10"}; }));
    EXPECT_EQ(toastText(), "A-1 now builds after A-10");
}

TEST_F(AssignmentPopovers, BuildsOnMirrorsTheLinkQueryAndEscapeLeavesTheLinkingMode)
{
    useTasks({demoTask("A-1", TS::backlog), demoTask("A-2", TS::building)});
    state().popovers().setLinkingTask("A-1");
    state().popovers().setLinkQuery("zzz");
    BuildsOnPopover& popover = opened<BuildsOnPopover>("A-1");
    EXPECT_EQ(popover.query(), QStringLiteral("zzz"));
    EXPECT_EQ(popover.emptyText(), QStringLiteral("No open tasks match \u2018zzz\u2019"));
    state().popovers().setLinkQuery("A-");
    EXPECT_EQ(popover.offered(), QStringList{"A-2"});
    key(popover, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return m_popovers.back().isNull(); }));
    EXPECT_FALSE(state().popovers().linkingTask());
    EXPECT_EQ(state().popovers().linkQuery(), "A-") << "the typed text stays in the state";
    EXPECT_TRUE(taskNamed("A-1").after.empty());
}

TEST_F(AssignmentPopovers, BuildsOnSendsTheWholeListToTheFactory)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks = {livetest::task("t1"), livetest::task("t2"), livetest::task("t3")};
    first.tasks[0].after = {"t3"};
    first.tasks[0].owner = "tester";
    goLiveWith(first);
    BuildsOnPopover& popover = opened<BuildsOnPopover>("t1");
    ASSERT_EQ(popover.offered(), QStringList{"t2"});
    QTest::mouseClick(popover.row(0), Qt::LeftButton);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.edit","id":"t1","after":["t3","t2"]})"));
}

// Reviewers --------------------------------------------------------------------------------------------------

TEST_F(AssignmentPopovers, ReviewersAskAndWithdrawByLoginAndTheListFollows)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.members = {livetest::member("tester"), livetest::member("mira"), livetest::member("ada")};
    first.members[0].name = "Terry Tester";
    first.members[1].name = "Mira Chen";
    first.members[2].name = "Ada King";
    first.tasks = {livetest::task("t1")};
    first.tasks[0].state = Wire::TaskState::reviewing;
    first.tasks[0].owner = "mira";
    first.tasks[0].reviews = {"ada"};
    goLiveWith(first);
    ReviewersPopover& popover = opened<ReviewersPopover>("t1");
    EXPECT_EQ(popover.title(), QStringLiteral("Request review from"));
    EXPECT_EQ(rowNames(popover, "reviewer.name"), (std::vector<std::string>{"Ada King", "Terry Tester (you)"})) << "never the owner";
    EXPECT_TRUE(popover.row(0)->findChild<QWidget*>(QStringLiteral("reviewer.approved")));
    QTest::keyClicks(&popover.field(), QStringLiteral("terry"));
    key(popover, Qt::Key_Return);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.requestReviewers","id":"t1","add":["tester"],"remove":[]})"));
    EXPECT_TRUE(popover.isVisible()) << "the popover stays for the next person";
    EXPECT_EQ(popover.query(), QStringLiteral("terry"));
    ASSERT_TRUE(waitFor([&] { return popover.matches().size() == 1 && popover.matches()[0].requested; }));
    QTest::mouseClick(popover.row(0), Qt::LeftButton);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.requestReviewers","id":"t1","add":[],"remove":["tester"]})"));
}

// Offline, nothing is changed on screen that the factory never heard of, and the person is told.
TEST_F(AssignmentPopovers, ReviewersOfflineChangeNothingAndSayNotSent)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks = {livetest::task("t1")};
    first.tasks[0].state = Wire::TaskState::reviewing;
    first.tasks[0].owner = "mira";
    goLiveWith(first);
    ReviewersPopover& popover = opened<ReviewersPopover>("t1");
    ASSERT_EQ(popover.matches().size(), 1u);
    dropConnection();
    key(popover, Qt::Key_Return);
    settle();
    EXPECT_SOON(taskNamed("t1").requested.empty());
    EXPECT_EQ_SOON(toastText(), "You're offline: not sent");
    EXPECT_TRUE(popover.isVisible());
}

TEST_F(AssignmentPopovers, ReviewersRowShowsFacesOpensOnTheDemoAndKeepsThePopoverThroughUpdates)
{
    ZezuzozTask task = demoTask("A-1", TS::building);
    task.requested = {human("Ada King", "ada"), human("Ada again", "ada")};
    task.approvals = {human("Bob Low", "bob")};
    useTasks({task, demoTask("A-2", TS::merged)});
    ReviewersRow& row = shown<ReviewersRow>("A-1");
    EXPECT_EQ(row.faceKeys().size(), 2u);
    EXPECT_TRUE(row.findChild<QWidget*>(QStringLiteral("reviewerFace.approved")));
    EXPECT_EQ(row.gear()->toolTip(), QStringLiteral("Request a review or plan approval"));
    ReviewersRow& ended = shown<ReviewersRow>("A-2");
    EXPECT_TRUE(ended.gear()->isHidden());
    EXPECT_TRUE(ended.findChild<QLabel*>(QStringLiteral("reviewersRow.none"))->isVisible());
    state().script().post(ReviewersRow::demoOpen, QStringLiteral("A-2"));
    state().script().post(ReviewersRow::demoOpen, QStringLiteral("A-1"));
    ASSERT_TRUE(waitFor([&] { return row.isPicking(); }));
    EXPECT_FALSE(ended.isPicking());
    ReviewersPopover* popover = row.popover();
    QTest::keyClicks(&popover->field(), QStringLiteral("e"));
    ZezuzozTask asked = taskNamed("A-1");
    asked.requested.push_back(ZezuzozData::oskar());
    useTasks({asked, demoTask("A-2", TS::merged)});
    EXPECT_TRUE(waitFor([&] { return row.faceKeys().size() == 3; }));
    EXPECT_EQ(row.popover(), popover) << "the open popover stays through the update";
    EXPECT_EQ(popover->query(), QStringLiteral("e"));
}

TEST_F(AssignmentPopovers, HeadlessSnapshotsKnowWhereTheReviewersPopoverHangs)
{
    useTasks({demoTask("A-1", TS::building)});
    ReviewersRow& row = shown<ReviewersRow>("A-1");
    HeadlessAnchor::setRecording(true);
    row.pick();
    ASSERT_TRUE(row.isPicking());
    EXPECT_EQ(HeadlessAnchor::current(), HeadlessAnchor::inWindow(*row.gear(), row.gear()->rect()));
    row.popover()->close();
    EXPECT_TRUE(waitFor([&] { return !HeadlessAnchor::current().has_value(); }));
    HeadlessAnchor::setRecording(false);
}

TEST_F(AssignmentPopovers, ReviewersInDemoRecordTheRequest)
{
    useTasks({demoTask("A-1", TS::building)});
    ReviewersPopover& popover = opened<ReviewersPopover>("A-1");
    EXPECT_EQ(popover.title(), QStringLiteral("Request plan approval from"));
    ASSERT_FALSE(popover.matches().empty());
    const Agent first = popover.matches()[0].person;
    key(popover, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return !taskNamed("A-1").requested.empty(); }));
    EXPECT_EQ(taskNamed("A-1").requested.front().github, first.github);
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Requested a review from @" + *first.github);
}

// Efforts -------------------------------------------------------------------------------------------------------

TEST_F(AssignmentPopovers, TheEffortPickerNamesANewEffortInPlace)
{
    ZezuzozTask mine = demoTask("A-1", TS::building);
    ZezuzozTask other = demoTask("A-2", TS::building);
    other.effort = "Login";
    useTasks({mine, other});
    EffortPicker& picker = shown<EffortPicker>("A-1");
    EXPECT_EQ(picker.findChild<QLabel*>(QStringLiteral("effortPicker.label"))->text(), QStringLiteral("None"));
    EffortPicker& joined = shown<EffortPicker>("A-2");
    const auto* label = joined.findChild<QLabel*>(QStringLiteral("effortPicker.label"));
    EXPECT_GE(label->width(), label->sizeHint().width()) << "the effort's name is never cut";
    picker.openMenu();
    ASSERT_TRUE(picker.menu());
    EXPECT_EQ(menuLines(*picker.menu()), (std::vector<std::string>{"Login", "-", "New effort\u2026"}));
    menuItem(*picker.menu(), QStringLiteral("New effort\u2026"))->trigger();
    picker.menu()->close();
    EXPECT_TRUE(waitFor([&] { return picker.isNaming() && picker.nameField()->isVisible(); }));
    QTest::keyClicks(picker.nameField(), QStringLiteral("  Sign   in "));
    EXPECT_EQ(state().popovers().effortDraft(), "  Sign   in ");
    useTasks({taskNamed("A-1"), taskNamed("A-2")});
    settle();
    EXPECT_EQ_SOON(picker.nameField()->text(), QStringLiteral("  Sign   in ")) << "the typed name stays through an update";
    QTest::keyClick(picker.nameField(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return taskNamed("A-1").effort == std::optional<std::string>("Sign in"); }));
    EXPECT_FALSE(picker.isNaming());
    EXPECT_EQ(toastText(), "Put A-1 in Sign in");
}

// Naming ends with Return (the typed name, cleaned, or out of the effort when blank) or Escape
// (nothing changes, and the next "New effort…" starts empty); only the picker of the task being
// named shows the field.
TEST_F(AssignmentPopovers, TheEffortPickersNamingEndsWithReturnOrEscape)
{
    struct Row {
        const char* label;
        std::optional<std::string> effort;
        QString typed;
        Qt::Key key;
        std::optional<std::string> after;
        std::string toast;
    };
    for (const Row& row : {Row{"blank Return takes it out", "Login", QStringLiteral("   "), Qt::Key_Return, std::nullopt, "Took A-1 out of Login"},
             Row{"blank Return without an effort", std::nullopt, QString(), Qt::Key_Return, std::nullopt, ""},
             Row{"Escape changes nothing", "Login", QStringLiteral("Other"), Qt::Key_Escape, "Login", ""},
             Row{"another case is another effort", "Login", QStringLiteral("login"), Qt::Key_Return, "login", "Put A-1 in login"}}) {
        ZezuzozTask mine = demoTask("A-1", TS::building);
        mine.effort = row.effort;
        useTasks({mine, demoTask("A-2", TS::building)});
        state().setToast(std::nullopt);
        EffortPicker& picker = shown<EffortPicker>("A-1");
        EffortPicker& second = shown<EffortPicker>("A-2");
        picker.openMenu();
        ASSERT_TRUE(picker.menu()) << row.label;
        menuItem(*picker.menu(), QStringLiteral("New effort\u2026"))->trigger();
        picker.menu()->close();
        ASSERT_TRUE(waitFor([&] { return picker.nameField()->isVisible(); })) << row.label;
        EXPECT_FALSE(second.nameField()->isVisible()) << row.label;
        EXPECT_EQ(picker.nameField()->text(), QString()) << row.label;
        QTest::keyClicks(picker.nameField(), row.typed);
        QTest::keyClick(picker.nameField(), row.key);
        EXPECT_TRUE(waitFor([&] { return !picker.isNaming() && picker.menuButton()->isVisible(); })) << row.label;
        settle();
        EXPECT_EQ_SOON(taskNamed("A-1").effort, row.after) << row.label;
        EXPECT_EQ_SOON(toastText(), row.toast) << row.label;
    }
}

TEST_F(AssignmentPopovers, NewEffortInAnotherPickerMovesTheNameFieldThere)
{
    useTasks({demoTask("A-1", TS::building), demoTask("A-2", TS::building)});
    EffortPicker& first = shown<EffortPicker>("A-1");
    EffortPicker& second = shown<EffortPicker>("A-2");
    state().popovers().setNamingEffort("A-1");
    ASSERT_TRUE(waitFor([&] { return first.nameField()->isVisible(); }));
    EXPECT_FALSE(first.nameField()->hasFrame()) << "a plain field on the picker's own box";
    const auto* box = first.findChild<QWidget*>(QStringLiteral("effortPicker.nameBox"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->height(), 22);
    second.openMenu();
    ASSERT_TRUE(second.menu());
    menuItem(*second.menu(), QStringLiteral("New effort\u2026"))->trigger();
    second.menu()->close();
    EXPECT_TRUE(waitFor([&] { return second.nameField()->isVisible() && !first.nameField()->isVisible(); }));
    EXPECT_EQ(state().popovers().namingEffort(), std::optional<std::string>("A-2"));
}

TEST_F(AssignmentPopovers, TheEffortSectionListsTheEffortByIdWithItsProgress)
{
    std::vector<ZezuzozTask> tasks;
    for (const auto& [id, taskState] : std::vector<std::pair<std::string, TS>>{{"A-10", TS::merged}, {"A-9", TS::building}, {"A-2", TS::cancelled}}) {
        ZezuzozTask one = demoTask(id, taskState);
        one.effort = "Login";
        tasks.push_back(one);
    }
    ZezuzozTask elsewhere = demoTask("B-1", TS::building, "goal-billing");
    elsewhere.effort = "Login";
    tasks.push_back(elsewhere);
    useTasks(tasks);
    EffortSection& section = shown<EffortSection>("A-9", "Login");
    EXPECT_EQ(section.rowIDs(), (std::vector<std::string>{"A-2", "A-9", "A-10"}));
    EXPECT_EQ(section.progressText(), QStringLiteral("1 of 2 merged"));
    EXPECT_TRUE(section.findChild<EqualDigitsLabel*>(QStringLiteral("effort.progress"))) << "the figures keep their width as they change";
    auto* own = section.findChild<EffortRow*>(QStringLiteral("effortRow.A-9"));
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->isCurrent());
    EXPECT_TRUE(section.findChild<EffortRow*>(QStringLiteral("effortRow.A-2"))->findChild<QLabel*>(QStringLiteral("effortRow.title"))->font().strikeOut());
    QTest::mouseClick(section.findChild<EffortRow*>(QStringLiteral("effortRow.A-10")), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return state().navigation().focusedTask() == std::optional<std::string>("A-10"); }));
}

// Share ---------------------------------------------------------------------------------------------------------

TEST_F(AssignmentPopovers, TheSharePopoverListsMembersWithPresenceAndCopiesTheSignInLink)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.members = {livetest::member("tester"), livetest::member("zoe"), livetest::member("adam"), livetest::member("Bob")};
    first.members[2].role = "admin";
    first.online = {Wire::Presence{.login = "zoe", .viewing = "t1", .mobile = true}, Wire::Presence{.login = "Bob"}};
    goLiveWith(first);
    SharePopover popover(state());
    EXPECT_EQ(popover.logins(), (std::vector<std::string>{"Bob", "zoe", "adam", "tester"}));
    EXPECT_EQ(popover.note(), QStringLiteral("Everyone in the acme GitHub org can sign in; their teams and roles come from GitHub."));
    EXPECT_EQ(popover.actionTitles(), (QStringList{"Copy sign-in link", "Add people on GitHub"}));
    std::string copied;
    state().operations().copyToClipboard = [&](const std::string& text) { copied = text; };
    QUrl opened;
    state().operations().openInBrowser = [&](const QUrl& address) { opened = address; };
    popover.runAction(QStringLiteral("Copy sign-in link"));
    EXPECT_EQ(copied, std::string(client().server()->buffer()));
    EXPECT_EQ(toastText(), "Copied the sign-in link: anyone in acme can use it");
    popover.runAction(QStringLiteral("Add people on GitHub"));
    EXPECT_EQ(opened, QUrl(QStringLiteral("https://github.com/orgs/acme/people")));
    state().navigation().setFocusedTask("t1");
    EXPECT_TRUE(waitFor([&] { return popover.actionTitles().size() == 3; }));
    EXPECT_EQ(popover.actionTitles().front(), QStringLiteral("Copy link to t1"));
}

TEST_F(AssignmentPopovers, AnOpenSharePopoverFollowsTheFactorySignedInAfterItOpened)
{
    SharePopover popover(state());
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.members = {livetest::member("tester"), livetest::member("zoe")};
    goLiveWith(first);
    const auto listed = [&] {
        std::vector<std::string> logins = popover.logins();
        std::ranges::sort(logins);
        return logins;
    };
    ASSERT_TRUE(waitFor([&] { return listed() == std::vector<std::string>{"tester", "zoe"}; }));
    // A colleague joins while the popover stays open.
    Wire::ServerToClientSnapshot next = first;
    next.members.push_back(livetest::member("adam"));
    reply(Wire::ServerToClient(next), [&] { return client().feed().members().size() == 3; });
    EXPECT_TRUE(waitFor([&] { return listed() == std::vector<std::string>{"adam", "tester", "zoe"}; })) << "the popover lists the members it opened with";
}

TEST_F(AssignmentPopovers, TheSharePopoverInDemoNamesTheSamplePeople)
{
    SharePopover popover(state());
    EXPECT_EQ(popover.title(), QStringLiteral("Share Derir"));
    EXPECT_EQ(popover.note(), QStringLiteral("Everyone in the acme GitHub org can sign in; their teams and roles come from GitHub."));
    EXPECT_EQ(popover.logins().size(), ZezuzozData::seedPresence().size());
}

// `top` laid over `under`, as the screen shows it.
QColor laidOver(const QColor& top, const QColor& under)
{
    const auto channel = [&](float a, float b) { return a * top.alphaF() + b * (1 - top.alphaF()); };
    return QColor::fromRgbF(channel(top.redF(), under.redF()), channel(top.greenF(), under.greenF()), channel(top.blueF(), under.blueF()));
}

int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The lowest row of `area` that holds a pixel more than half way from `ground` to `ink`.
int lowestInk(const QImage& shot, QRect area, const QColor& ground, const QColor& ink)
{
    const int half = distance(ink, ground) / 2;
    for (int y = area.bottom(); y >= area.top(); --y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(shot.pixelColor(x, y), ground) > half)
                return y;
    return -1;
}

// A cancelled task's title is struck through by a line in the faint colour, not the title's own ink,
// across the whole title, letters included.
TEST_F(AssignmentPopovers, ACancelledTitleIsStruckThroughInTheFaintColour)
{
    ZezuzozTask cancelled = demoTask("A-2", TS::cancelled);
    cancelled.title = "Sign in with a passkey";
    cancelled.effort = "Login";
    ZezuzozTask own = demoTask("A-9", TS::building);
    own.effort = "Login";
    useTasks({cancelled, own});
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        EffortSection& section = shown<EffortSection>("A-9", "Login");
        section.window()->setPalette(Theme::palette(scheme));
        settle();
        auto* title = section.findChild<EffortRow*>(QStringLiteral("effortRow.A-2"))->findChild<ThemedLabel*>(QStringLiteral("effortRow.title"));
        ASSERT_TRUE(title);
        EXPECT_TRUE(title->font().strikeOut());
        const QImage shot = title->grab().toImage();
        const QColor faint = laidOver(Theme::textFaint.in(*title), shot.pixelColor(shot.width() - 1, 0));
        int longest = 0;
        for (int y = 0; y < shot.height(); ++y) {
            int faintPixels = 0;
            for (int x = 0; x < shot.width(); ++x)
                faintPixels += distance(shot.pixelColor(x, y), faint) <= 6 ? 1 : 0;
            longest = std::max(longest, faintPixels);
        }
        const double textWidth = QFontMetricsF(title->font()).horizontalAdvance(title->text());
        EXPECT_GT(longest, int(textWidth * 0.9)) << "the line in the faint colour runs the title's length";
    }
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("assignment-effort-section-cancelled"), [&] {
        auto made = std::make_unique<EffortSection>(state(), "A-9", "Login");
        made->resize(300, made->sizeHint().height());
        return made;
    }));
}

// The heading's caption and its progress differ in size but stand on one baseline.
TEST_F(AssignmentPopovers, TheEffortHeadingsTextsShareTheirBaseline)
{
    ZezuzozTask merged = demoTask("A-1", TS::merged);
    merged.effort = "Login";
    ZezuzozTask own = demoTask("A-9", TS::building);
    own.effort = "Login";
    useTasks({merged, own});
    EffortSection& section = shown<EffortSection>("A-9", "Login");
    ASSERT_EQ(section.progressText(), QStringLiteral("1 of 2 merged"));
    const auto* caption = section.findChild<SectionLabel*>();
    const auto* progress = section.findChild<EqualDigitsLabel*>(QStringLiteral("effort.progress"));
    ASSERT_TRUE(caption && progress);
    const QImage shot = section.grab().toImage();
    const QRect captionArea(caption->mapTo(&section, QPoint(0, 0)), caption->size());
    const QRect progressArea(progress->mapTo(&section, QPoint(0, 0)), progress->size());
    const QColor ground = shot.pixelColor((captionArea.right() + progressArea.left()) / 2, captionArea.top());
    const QColor ink = laidOver(Theme::textMuted.in(section), ground);
    // The caption's capitals and the progress's first figure both stand on the baseline.
    const int figure = qCeil(QFontMetricsF(progress->font()).horizontalAdvance(QStringLiteral("0")));
    const QRect firstFigure(progressArea.topLeft(), QSize(figure, progressArea.height()));
    const int captionBase = lowestInk(shot, captionArea, ground, ink);
    ASSERT_GE(captionBase, 0);
    EXPECT_EQ(lowestInk(shot, firstFigure, ground, ink), captionBase);
}

// Renders ----------------------------------------------------------------------------------------------------------

TEST_F(AssignmentPopovers, RendersOfEveryPopover)
{
    ZezuzozTask task = demoTask("ATL-147", TS::reviewing);
    task.effort = "Sign-in";
    task.requested = {ZezuzozData::oskar()};
    task.reviews = {ZezuzozData::oskar()};
    ZezuzozTask other = demoTask("ATL-150", TS::building);
    other.effort = "Sign-in";
    ZezuzozTask merged = demoTask("ATL-140", TS::merged);
    merged.effort = "Sign-in";
    useTasks({task, other, merged, demoTask("ATL-151", TS::backlog)});
    const auto render = [&](const QString& name, const std::function<QWidget*()>& make) {
        EXPECT_TRUE(renderBothSchemes(name, [&] { return std::unique_ptr<QWidget>(make()); }));
    };
    render(QStringLiteral("assignment-assign"), [&] { return new AssignPopover(state(), "ATL-147"); });
    render(QStringLiteral("assignment-builds-on"), [&] { return new BuildsOnPopover(state(), "ATL-151"); });
    render(QStringLiteral("assignment-reviewers"), [&] { return new ReviewersPopover(state(), "ATL-147"); });
    render(QStringLiteral("assignment-share"), [&] { return new SharePopover(state()); });
    render(QStringLiteral("assignment-effort-section"), [&] {
        auto* section = new EffortSection(state(), "ATL-147", "Sign-in");
        section->resize(300, section->sizeHint().height());
        return section;
    });
    render(QStringLiteral("assignment-reviewers-row"), [&] { return new ReviewersRow(state(), "ATL-147"); });
    render(QStringLiteral("assignment-effort-picker"), [&] { return new EffortPicker(state(), "ATL-147"); });
    state().popovers().setEffortDraft("Sign-in polish");
    state().popovers().setNamingEffort("ATL-147");
    render(QStringLiteral("assignment-effort-picker-naming"), [&] { return new EffortPicker(state(), "ATL-147"); });
}

} // namespace
} // namespace taskactionstest
