#include "TaskActionsFixture.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QLabel>

namespace taskactionstest {
namespace {

using TS = TaskState;

Agent ownerAgent(std::string name, std::optional<std::string> login, bool human = true)
{
    Agent agent;
    agent.name = std::move(name);
    agent.isHuman = human;
    agent.github = std::move(login);
    agent.color = ColorPair::fromHex(0x2F6FEB, 0x5B8DEF);
    return agent;
}

class TaskOwnershipTest : public TaskActionsFixture {
protected:
    ZezuzozTask ownedBy(std::string id, TS taskState, Agent owner)
    {
        ZezuzozTask task = sampleTask(std::move(id), taskState);
        task.owner = std::move(owner);
        return task;
    }

    OwnerMenu& ownerMenu(const std::string& id, bool demoAnchor = true)
    {
        return shown<OwnerMenu>(id, OwnerMenu::Options{20, true, 8, demoAnchor});
    }

    // The rows of the open popover: "[x] " before the current owner.
    static std::vector<std::string> pickerLines(const OwnerMenu& owner)
    {
        std::vector<std::string> lines;
        const AssignPopover* popover = owner.picker();
        for (std::size_t i = 0; popover && i < popover->rowCount(); ++i) {
            const FilterRow* row = popover->row(i);
            const bool checked = row->findChild<QWidget*>(QStringLiteral("assign.check"))->isVisibleTo(row);
            lines.push_back((checked ? "[x] " : "") + row->findChild<QLabel*>(QStringLiteral("assign.name"))->text().toStdString());
        }
        return lines;
    }

    static void clickRow(const OwnerMenu& owner, std::size_t index)
    {
        QTest::mouseClick(owner.picker()->row(index), Qt::LeftButton);
    }
};

struct OwnerCase {
    const char* name;
    TS state;
    Agent owner;
    std::string label;
    bool button;
    friend void PrintTo(const OwnerCase& row, std::ostream* out) { *out << row.name; }
};

class TaskOwnershipLabels : public TaskOwnershipTest, public testing::WithParamInterface<OwnerCase> {};

// In demo mode "You" is the sample person, by login.
TEST_P(TaskOwnershipLabels, ShowYouOrTheFirstNameAsTextOrButton)
{
    useTasks({ownedBy("A-1", GetParam().state, GetParam().owner)});
    OwnerMenu& owner = ownerMenu("A-1");
    EXPECT_EQ(owner.label().toStdString(), GetParam().label);
    EXPECT_EQ(owner.isButton(), GetParam().button);
    if (owner.isButton())
        EXPECT_EQ(owner.button()->toolTip(), QStringLiteral("Change who owns it"));
    EXPECT_TRUE(owner.findChild<AgentAvatar*>()) << "the avatar shows whatever the label";
}

INSTANTIATE_TEST_SUITE_P(Owners, TaskOwnershipLabels,
    testing::Values(
        OwnerCase{"Mine", TS::building, ZezuzozData::me(), "You", true},
        OwnerCase{"MineByLoginUnderAnotherName", TS::building, ownerAgent("Someone Else", ZezuzozData::me().github), "You", true},
        OwnerCase{"NamesakeWithAnotherLogin", TS::building, ownerAgent(ZezuzozData::me().name, "namesake"),
                  Agent{.name = ZezuzozData::me().name}.firstName(), true},
        OwnerCase{"OwnerWithoutLogin", TS::reviewing, ownerAgent("Ada King", std::nullopt), "Ada", true},
        OwnerCase{"BlankName", TS::drafting, ownerAgent("   ", "ada"), "", true},
        OwnerCase{"MergedIsPlain", TS::merged, ZezuzozData::me(), "You", false},
        OwnerCase{"CancelledIsPlain", TS::cancelled, ownerAgent("Ada King", "ada"), "Ada", false},
        OwnerCase{"ClosedIsPlain", TS::closed, ownerAgent("Ada King", "ada"), "Ada", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskOwnershipTest, PressingTheNameListsWhomTheTaskCanGoToAndChoosingAssigns)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.members[0].name = "Terry Tester";
    first.members[1].name = "Mira Chen";
    first.tasks = {livetest::task("t1")};
    first.tasks[0].state = Wire::TaskState::building;
    first.tasks[0].owner = "tester";
    goLiveWith(first);
    OwnerMenu& owner = ownerMenu("t1");
    ASSERT_TRUE(owner.isButton());
    EXPECT_EQ(owner.label(), QStringLiteral("You"));
    QTest::mouseClick(owner.button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return owner.picker() && owner.picker()->isVisible(); }));
    EXPECT_EQ(pickerLines(owner), (std::vector<std::string>{"[x] Terry Tester (you)", "Mira Chen"}));
    clickRow(owner, 1);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.assign","id":"t1","owner":"mira"})"));
    EXPECT_TRUE(waitFor([&] { return !owner.picker(); })) << "a pick closes the popover";
}

// Someone else's task that the member may not hand on: the list offers only taking it over.
TEST_F(TaskOwnershipTest, WithoutTheRightToReassignTheListOffersOnlyYou)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.members[0].name = "Terry Tester";
    first.members[1].name = "Mira Chen";
    first.tasks = {livetest::task("t1")};
    first.tasks[0].state = Wire::TaskState::building;
    first.tasks[0].owner = "mira";
    goLiveWith(first);
    EXPECT_FALSE(state().operations().canReassign("t1"));
    OwnerMenu& owner = ownerMenu("t1");
    EXPECT_EQ(owner.label(), QStringLiteral("Mira"));
    ASSERT_TRUE(owner.isButton()) << "anyone may take over an open task";
    owner.pick();
    ASSERT_TRUE(waitFor([&] { return owner.picker() && owner.picker()->isVisible(); }));
    EXPECT_EQ(pickerLines(owner), (std::vector<std::string>{"Terry Tester (you)"}));
    QTest::keyClick(&owner.picker()->field(), Qt::Key_Return);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.assign","id":"t1","owner":"tester"})"));
}

TEST_F(TaskOwnershipTest, AnUnknownTaskCanNeverBeReassigned)
{
    useTasks({ownedBy("A-1", TS::building, ZezuzozData::me())});
    EXPECT_TRUE(state().operations().canReassign("A-1"));
    EXPECT_FALSE(state().operations().canReassign("nope"));
    liveTask(Wire::TaskState::building);
    EXPECT_TRUE(state().operations().canReassign("t1"));
    EXPECT_FALSE(state().operations().canReassign("nope"));
}

TEST_F(TaskOwnershipTest, TheStatesAssignRequestOpensTheListOnlyWithTheDemoAnchor)
{
    useTasks({ownedBy("A-1", TS::building, ZezuzozData::me()), ownedBy("B-1", TS::building, ZezuzozData::me())});
    OwnerMenu& anchored = ownerMenu("A-1");
    OwnerMenu& detailsRow = ownerMenu("A-1", false);
    state().popovers().setAssigningTask("A-1");
    ASSERT_TRUE(waitFor([&] { return anchored.picker() && anchored.picker()->isVisible(); }));
    EXPECT_FALSE(detailsRow.picker());
    anchored.picker()->close();
    ASSERT_TRUE(waitFor([&] { return !anchored.picker(); }));
    EXPECT_FALSE(state().popovers().assigningTask());
    settle();
    EXPECT_SOON(!anchored.picker()) << "closing it must not bring it back";
}

TEST_F(TaskOwnershipTest, ClosingAPressedListLeavesAnotherTasksRequestAlone)
{
    useTasks({ownedBy("A-1", TS::building, ZezuzozData::me()), ownedBy("B-1", TS::building, ZezuzozData::me())});
    OwnerMenu& owner = ownerMenu("A-1");
    owner.pick();
    ASSERT_TRUE(waitFor([&] { return owner.picker() && owner.picker()->isVisible(); }));
    state().popovers().setAssigningTask("B-1");
    owner.picker()->close();
    ASSERT_TRUE(waitFor([&] { return !owner.picker(); }));
    EXPECT_EQ(state().popovers().assigningTask(), std::optional<std::string>("B-1"));
}

TEST_F(TaskOwnershipTest, DemoHandingOnChangesTheSampleOwner)
{
    useTasks({ownedBy("A-1", TS::building, ZezuzozData::me())});
    OwnerMenu& owner = ownerMenu("A-1");
    owner.pick();
    ASSERT_TRUE(waitFor([&] { return owner.picker() && owner.picker()->isVisible(); }));
    const std::vector<std::string> lines = pickerLines(owner);
    ASSERT_GE(lines.size(), 2u) << testing::PrintToString(lines);
    EXPECT_EQ(lines.front(), "[x] " + ZezuzozData::me().name + " (you)");
    const std::string name = lines.at(1);
    clickRow(owner, 1);
    EXPECT_EQ(taskNamed("A-1").owner.name, name);
    ASSERT_TRUE(waitFor([&] { return owner.label().toStdString() == Agent{.name = name}.firstName(); }));
}

// A headless picture draws the open list under the owner's name.
TEST_F(TaskOwnershipTest, HeadlessSnapshotsKnowWhereTheListHangs)
{
    useTasks({ownedBy("A-1", TS::building, ZezuzozData::me())});
    OwnerMenu& owner = ownerMenu("A-1");
    HeadlessAnchor::setRecording(true);
    owner.pick();
    ASSERT_TRUE(waitFor([&] { return owner.picker() && owner.picker()->isVisible(); }));
    EXPECT_EQ(HeadlessAnchor::current(), HeadlessAnchor::inWindow(*owner.button(), owner.button()->rect()));
    owner.picker()->close();
    EXPECT_TRUE(waitFor([&] { return !HeadlessAnchor::current().has_value(); }));
    HeadlessAnchor::setRecording(false);
}

TEST_F(TaskOwnershipTest, APlainOwnerOpensNothing)
{
    useTasks({ownedBy("A-1", TS::merged, ZezuzozData::me())});
    OwnerMenu& owner = ownerMenu("A-1");
    EXPECT_FALSE(owner.isButton());
    owner.pick();
    settle();
    EXPECT_SOON(!owner.picker());
    EXPECT_SOON(owner.toolTip().isEmpty());
}

TEST_F(TaskOwnershipTest, TheLineShowsTheBadgeTheOwnerAndTheAgentWhenOneWorks)
{
    ZezuzozTask task = ownedBy("A-1", TS::building, ZezuzozData::me());
    task.agent = ownerAgent("Claude Builder", std::nullopt, false);
    useTasks({task, ownedBy("B-1", TS::drafting, ZezuzozData::me())});
    auto& line = shown<TaskOwnership>(std::string("A-1"));
    EXPECT_EQ(line.owner().label(), QStringLiteral("You"));
    EXPECT_EQ(line.agentName(), QStringLiteral("Claude Builder"));
    EXPECT_TRUE(line.findChild<QLabel*>(QStringLiteral("taskOwnership.arrow"))->isVisible());
    auto& plain = shown<TaskOwnership>(std::string("B-1"));
    EXPECT_TRUE(plain.agentName().isEmpty());
    EXPECT_FALSE(plain.findChild<QLabel*>(QStringLiteral("taskOwnership.arrow"))->isVisible());
    auto& unknown = shown<TaskOwnership>(std::string("nope"));
    EXPECT_FALSE(unknown.isVisible());
}

// A line on screen takes the task's new state: the new badge shows at once.
TEST_F(TaskOwnershipTest, TheBadgeFollowsTheStateOnScreen)
{
    useTasks({ownedBy("A-1", TS::building, ZezuzozData::me())});
    auto& line = shown<TaskOwnership>(std::string("A-1"));
    ASSERT_TRUE(line.findChild<StateBadge*>());
    EXPECT_TRUE(line.findChild<StateBadge*>()->isVisible());
    useTasks({ownedBy("A-1", TS::reviewing, ZezuzozData::me())});
    ASSERT_TRUE(waitFor([&] {
        const auto* badge = line.findChild<StateBadge*>();
        return badge && badge->style().text == stateBadgeStyle(TS::reviewing).text;
    }));
    EXPECT_TRUE(line.findChild<StateBadge*>()->isVisible());
}

// A factory's task changes state on screen too: a merged task's line never goes on saying it builds.
TEST_F(TaskOwnershipTest, TheBadgeFollowsAFactorysTaskOnScreen)
{
    liveTask(Wire::TaskState::building);
    auto& line = shown<TaskOwnership>(std::string("t1"));
    ASSERT_TRUE(line.findChild<StateBadge*>());
    Wire::Task merged = livetest::task("t1");
    merged.owner = "tester";
    merged.state = Wire::TaskState::merged;
    reply(Wire::ServerToClient(Wire::ServerToClientTaskUpdated{merged}), [&] {
        const ZezuzozTask* shown = state().taskSource().task("t1");
        return shown && shown->state == TS::merged;
    });
    EXPECT_TRUE(waitFor([&] {
        const auto* badge = line.findChild<StateBadge*>();
        return badge && badge->style().text == stateBadgeStyle(TS::merged).text;
    })) << "the badge still says " << line.findChild<StateBadge*>()->style().text.toStdString();
}

TEST_F(TaskOwnershipTest, AViewNoOnePlacedNeverOpensAWindow)
{
    useTasks({ownedBy("A-1", TS::building, ZezuzozData::me())});
    TaskOwnership line(state(), "A-1");
    OwnerMenu owner(state(), "A-1", {});
    EXPECT_FALSE(line.isVisible());
    EXPECT_FALSE(owner.isVisible());
}

TEST_F(TaskOwnershipTest, Renders)
{
    ZezuzozTask working = ownedBy("A-1", TS::building, ZezuzozData::me());
    working.agent = ownerAgent("Claude Builder", std::nullopt, false);
    useTasks({working, ownedBy("B-1", TS::reviewing, ownerAgent("Mira Chen", "mira")), ownedBy("C-1", TS::merged, ZezuzozData::me())});
    for (const char* id : {"A-1", "B-1", "C-1"})
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("TaskActions-ownership-") + QLatin1String(id), [&] {
            auto line = std::make_unique<TaskOwnership>(state(), id);
            line->resize(360, 28);
            return line;
        }));
}

} // namespace
} // namespace taskactionstest
