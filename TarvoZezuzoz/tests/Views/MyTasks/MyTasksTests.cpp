#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/MyTasks/MyTasksView.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>
#include <TarvoZezuzoz/Views/TaskList/TaskGroupsProxy.h>
#include <TarvoZezuzoz/Views/TaskList/TaskList.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/State/Composer.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <set>

namespace {

using TS = TaskState;

Agent myTasksPerson(std::string name, std::optional<std::string> login)
{
    Agent agent;
    agent.name = std::move(name);
    agent.isHuman = true;
    agent.github = std::move(login);
    return agent;
}

ZezuzozTask ownedTask(std::string id, TaskState state, Agent owner, std::string goal)
{
    ZezuzozTask task;
    task.id = id;
    task.goalID = goal;
    task.goalName = goal;
    task.title = "Task " + id;
    task.state = state;
    task.owner = std::move(owner);
    task.updated = "2h";
    return task;
}

class MyTasksTest : public statetest::StateFixture {
protected:
    MyTasksView& page()
    {
        if (!m_page) {
            m_page = std::make_unique<MyTasksView>(state());
            m_page->resize(1200, 700);
            m_page->show();
            QCoreApplication::processEvents();
        }
        return *m_page;
    }

    // The ids of the listed rows in order.
    std::vector<std::string> rows()
    {
        std::vector<std::string> ids;
        const TaskGroupsProxy& groups = page().list().groups();
        for (int row = 0; row < groups.rowCount(); ++row)
            if (!groups.isHeader(groups.index(row, 0)))
                ids.push_back(groups.index(row, 0).data(TaskGroupsProxy::idRole).toString().toStdString());
        return ids;
    }

    std::set<std::string> shownIDs()
    {
        const std::vector<std::string> listed = rows();
        return {listed.begin(), listed.end()};
    }

    QString text(const char* name)
    {
        auto* label = page().findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }

    void TearDown() override { m_page.reset(); }

private:
    std::unique_ptr<MyTasksView> m_page;
};

TEST_F(MyTasksTest, DemoListsTheSamplePersonsTasksInEveryGoalAndState)
{
    const Agent& me = ZezuzozData::me();
    state().setTasks({ownedTask("A", TS::building, me, "goal-auth"), ownedTask("B", TS::merged, myTasksPerson("Oskar", "oskarv"), "goal-auth"),
                      ownedTask("C", TS::cancelled, me, "goal-billing"), ownedTask("D", TS::drafting, me, "goal-billing")});
    EXPECT_EQ(text("myTasks.title"), QStringLiteral("My tasks"));
    EXPECT_EQ(text("myTasks.detail"), QStringLiteral("Everything you own across every goal, whichever agent is doing the work."));
    EXPECT_EQ(rows(), (std::vector<std::string>{"D", "A", "C"}));
    EXPECT_TRUE(page().list().groups().headerOf(TS::cancelled).isValid());
    EXPECT_FALSE(page().list().showsEmptyState());
}

TEST_F(MyTasksTest, ATaskBecomesMineAndStopsBeingMineAsItsOwnerChanges)
{
    const Agent& me = ZezuzozData::me();
    std::vector<ZezuzozTask> tasks{ownedTask("A", TS::building, me, "goal-auth"), ownedTask("B", TS::building, myTasksPerson("Oskar", "oskarv"), "goal-auth")};
    state().setTasks(tasks);
    EXPECT_EQ(rows(), (std::vector<std::string>{"A"}));
    std::swap(tasks[0].owner, tasks[1].owner);
    state().setTasks(tasks);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), (std::vector<std::string>{"B"}));
}

TEST_F(MyTasksTest, NothingOwnedShowsTheEmptyStateWhoseButtonOpensAnEmptyComposer)
{
    state().setTasks({ownedTask("B", TS::reviewing, myTasksPerson("Oskar", "oskarv"), "goal-auth")});
    ASSERT_TRUE(page().list().showsEmptyState());
    EmptyStateView* empty = page().list().emptyState();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->state().title, QStringLiteral("Nothing assigned to you"));
    EXPECT_EQ(empty->state().detail, std::optional<QString>(QStringLiteral("Tasks you own show up here, across every goal.")));
    EXPECT_EQ(empty->state().icon.name, "person.crop.circle.badge.checkmark");
    QAbstractButton* button = nullptr;
    for (QAbstractButton* candidate : empty->findChildren<QAbstractButton*>())
        if (candidate->text() == QStringLiteral("New Task") || candidate->accessibleName() == QStringLiteral("New Task"))
            button = candidate;
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(state().composer().isComposing());
    EXPECT_EQ(state().composer().draft().title, "");
    EXPECT_EQ(state().composer().draft().body, "");
}

// Signed in, the person is the member by login: another member with the same display name owns
// tasks that are not the person's.
TEST_F(MyTasksTest, LiveListsTheSignedInMembersTasksNotANamesakes)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.members = {livetest::member("tester"), livetest::member("namesake")};
    first.members[0].name = "Sam Lee";
    first.members[1].name = "Sam Lee";
    first.tasks = {livetest::task("t1"), livetest::task("t2", "g2"), livetest::task("t3")};
    first.tasks[0].owner = "tester";
    first.tasks[1].owner = "tester";
    first.tasks[2].owner = "namesake";
    first.tasks[1].state = Wire::TaskState::merged;
    livetest::FakeSocket socket = live(first);
    EXPECT_EQ(shownIDs(), (std::set<std::string>{"t1", "t2"}));

    Wire::Task handedOver = first.tasks[2];
    handedOver.owner = "tester";
    deliver(socket, Wire::ServerToClientTaskUpdated{handedOver}, [&] { return rows().size() == 3; });
    EXPECT_EQ(shownIDs(), (std::set<std::string>{"t1", "t2", "t3"}));
    EXPECT_EQ(page().list().groups().headerOf(TS::merged).data(TaskGroupsProxy::countRole).toInt(), 1);
}

TEST_F(MyTasksTest, SigningInListsTheMembersTasksInPlaceOfTheSamplePersons)
{
    state().setTasks({ownedTask("A", TS::building, ZezuzozData::me(), "goal-auth")});
    ASSERT_EQ(rows(), (std::vector<std::string>{"A"}));
    // The whole organisation changes under the page: its rows change, its list is never reset.
    QSignalSpy resets(&page().list().groups(), &QAbstractItemModel::modelReset);
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks = {livetest::task("t1"), livetest::task("t2")};
    first.tasks[0].owner = "tester";
    first.tasks[1].owner = "mira";
    livetest::FakeSocket socket = live(first);
    ASSERT_TRUE(livetest::waitUntil([&] {
        QCoreApplication::processEvents();
        return rows() == std::vector<std::string>{"t1"};
    })) << testing::PrintToString(rows());
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(MyTasksTest, TheRouterShowsThePageForItsDestination)
{
    DestinationRouter router(state());
    router.resize(1200, 700);
    router.show();
    state().setDestination(Destination(Destination::Kind::myTasks));
    QCoreApplication::processEvents();
    router.flush();
    EXPECT_TRUE(qobject_cast<MyTasksView*>(router.page()));
    EXPECT_EQ(router.page()->objectName(), QStringLiteral("MyTasksView"));
}

TEST_F(MyTasksTest, RendersWideAndNarrowInBothSchemes)
{
    for (const auto& [name, pageWidth] : {std::pair{"MyTasks-wide", 1400}, std::pair{"MyTasks-narrow", 820}}) {
        const int width = pageWidth;
        state().resizeWindow(width);
        EXPECT_TRUE(renderBothSchemes(QString::fromLatin1(name), [&] {
            auto view = std::make_unique<MyTasksView>(state());
            view->resize(width, 760);
            return view;
        }));
    }
}

TEST_F(MyTasksTest, RendersTheEmptyStateInBothSchemes)
{
    state().setTasks({ownedTask("B", TS::reviewing, myTasksPerson("Oskar", "oskarv"), "goal-auth")});
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("MyTasks-empty"), [&] {
        auto view = std::make_unique<MyTasksView>(state());
        view->resize(1000, 600);
        return view;
    }));
}

} // namespace
