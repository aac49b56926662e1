#include "TaskListFixture.h"
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QSignalSpy>

namespace tasklisttest {
namespace {

using TS = TaskState;

class TaskListLiveTest : public TaskListFixture {
protected:
    livetest::FakeSocket liveList()
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.tasks = {livetest::task("t1"), livetest::task("t2", "g2"), livetest::task("t3")};
        first.tasks[2].state = Wire::TaskState::building;
        livetest::FakeSocket socket = live(first);
        goalList("g1");
        return socket;
    }
};

// The factory's updates arrive over the socket and change, move, add and take away rows; the list's
// model is never reset and a row keeps its identity across them.
TEST_F(TaskListLiveTest, FeedUpdatesChangeRowsNeverResetTheList)
{
    livetest::FakeSocket socket = liveList();
    ASSERT_EQ(lines(), (std::vector<std::string>{"# Drafting 1", "t1", "# Building 1", "t3"}));
    QSignalSpy resets(&list().groups(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(&list().groups(), &QAbstractItemModel::dataChanged);
    const QPersistentModelIndex held = list().groups().rowOf("t3");

    deliver(socket, Wire::ServerToClientTaskUpdated{livetest::task("t1", "g1", "Renamed")},
            [&] { return list().groups().rowOf("t1").data().toString() == QStringLiteral("Renamed"); });
    EXPECT_GE(changed.count(), 1);

    Wire::Task moved = livetest::task("t1", "g1", "Renamed");
    moved.state = Wire::TaskState::reviewing;
    deliver(socket, Wire::ServerToClientTaskUpdated{moved}, [&] { return lines().size() == 4 && lines()[0] == "# Building 1"; });
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Building 1", "t3", "# Reviewing 1", "t1"}));

    Wire::Task added = livetest::task("t4");
    added.state = Wire::TaskState::building;
    deliver(socket, Wire::ServerToClientTaskUpdated{added}, [&] { return list().groups().rowOf("t4").isValid(); });
    EXPECT_EQ(list().groups().headerOf(TS::building).data(TaskGroupsProxy::countRole).toInt(), 2);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(QPersistentModelIndex(list().groups().rowOf("t3")), held);
    EXPECT_EQ(state().navigation().navLayout().flat().size(), 3u);
}

TEST_F(TaskListLiveTest, TheYouFilterShowsTheMembersOwnTasksByLogin)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.members = {livetest::member("tester"), livetest::member("namesake")};
    first.members[0].name = "Sam Lee";
    first.members[1].name = "Sam Lee";
    first.tasks = {livetest::task("t1"), livetest::task("t2")};
    first.tasks[0].owner = "tester";
    first.tasks[1].owner = "namesake";
    livetest::FakeSocket socket = live(first);
    list().setScope(GoalTaskScope{"g1", GoalTaskFilter::mine, state().taskSource().me()});
    settle();
    EXPECT_EQ_SOON(lines(), (std::vector<std::string>{"# Drafting 1", "t1"}));
}

struct MenuCase {
    const char* name;
    Wire::TaskState state;
    const char* item;
    const char* sent;
};

class TaskListMenus : public TaskListLiveTest, public testing::WithParamInterface<MenuCase> {};

// A right click on a row opens the task's actions; the chosen one reaches the factory as its message.
TEST_P(TaskListMenus, TheChosenActionReachesTheFactory)
{
    const MenuCase& row = GetParam();
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks = {livetest::task("t1")};
    first.tasks[0].state = row.state;
    first.tasks[0].owner = "tester";
    livetest::FakeSocket socket = live(first);
    goalList("g1");
    const std::size_t before = sent(socket).size();
    openMenuAt("t1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list().menu() && list().menu()->isVisible(); }, 5000));
    QMenu& menu = *list().menu();
    EXPECT_EQ(std::ranges::count(items(menu), std::string("Assign\u2026")), 1);
    QAction* chosen = item(menu, QString::fromUtf8(row.item));
    ASSERT_TRUE(chosen) << testing::PrintToString(items(menu));
    chosen->trigger();
    menu.close();
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() > before; }));
    EXPECT_EQ(sent(socket).back(), livetest::json(row.sent));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, TaskListMenus,
    testing::Values(MenuCase{"RetryABuild", Wire::TaskState::building, "Retry", R"({"type":"task.retry","id":"t1"})"},
                    MenuCase{"DraftToBacklog", Wire::TaskState::drafting, "Send to backlog", R"({"type":"task.backlog","id":"t1"})"},
                    MenuCase{"ShareWithTeammates", Wire::TaskState::planning, "Run on teammates' machines",
                             R"({"type":"task.edit","id":"t1","shareable":true})"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tasklisttest
