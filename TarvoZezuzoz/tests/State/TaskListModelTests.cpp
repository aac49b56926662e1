#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskListModel.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

namespace statetest {
namespace {

// A task list model under Qt's own model checks, with every signal it sends counted.
class TaskModel : public StateFixture {
protected:
    TaskListModel& model()
    {
        if (!m_model) {
            m_model = std::make_unique<TaskListModel>(state().taskSource());
            m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            m_changed = std::make_unique<QSignalSpy>(m_model.get(), &QAbstractItemModel::dataChanged);
            m_inserted = std::make_unique<QSignalSpy>(m_model.get(), &QAbstractItemModel::rowsInserted);
            m_removed = std::make_unique<QSignalSpy>(m_model.get(), &QAbstractItemModel::rowsRemoved);
            m_reset = std::make_unique<QSignalSpy>(m_model.get(), &QAbstractItemModel::modelReset);
            m_layout = std::make_unique<QSignalSpy>(m_model.get(), &QAbstractItemModel::layoutChanged);
        }
        return *m_model;
    }

    std::vector<std::string> rowIds()
    {
        std::vector<std::string> ids;
        for (int row = 0; row < model().rowCount(); ++row)
            ids.push_back(model().index(row).data(TaskListModel::idRole).toString().toStdString());
        return ids;
    }

    std::vector<std::string> stateIds()
    {
        std::vector<std::string> ids;
        for (const ZezuzozTask& task : state().taskSource().tasks())
            ids.push_back(task.id);
        return ids;
    }

    // The first and last rows of each `dataChanged` so far, and of each insertion or removal.
    static std::vector<std::pair<int, int>> rows(const QSignalSpy& spy, bool ranges)
    {
        std::vector<std::pair<int, int>> told;
        for (const QList<QVariant>& signal : spy) {
            if (ranges)
                told.emplace_back(signal.at(0).toModelIndex().row(), signal.at(1).toModelIndex().row());
            else
                told.emplace_back(signal.at(1).toInt(), signal.at(2).toInt());
        }
        return told;
    }

    std::vector<std::pair<int, int>> changed() { return rows(*m_changed, true); }
    std::vector<std::pair<int, int>> inserted() { return rows(*m_inserted, false); }
    std::vector<std::pair<int, int>> removed() { return rows(*m_removed, false); }
    qsizetype resets() const { return m_reset->count(); }
    qsizetype layouts() const { return m_layout->count(); }

    void clearSpies()
    {
        for (QSignalSpy* spy : {m_changed.get(), m_inserted.get(), m_removed.get(), m_reset.get(), m_layout.get()})
            spy->clear();
    }

private:
    std::unique_ptr<TaskListModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<QSignalSpy> m_changed;
    std::unique_ptr<QSignalSpy> m_inserted;
    std::unique_ptr<QSignalSpy> m_removed;
    std::unique_ptr<QSignalSpy> m_reset;
    std::unique_ptr<QSignalSpy> m_layout;
};

ZezuzozTask titledTask(std::string id, std::string title)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.title = std::move(title);
    ZezuzozData::joinSampleGoal(task, "Auth overhaul");
    return task;
}

// Demo mode ------------------------------------------------------------------------------------------

TEST_F(TaskModel, HoldsTheSampleTasksInTheStatesOrder)
{
    ASSERT_GT(model().rowCount(), 3);
    EXPECT_EQ(rowIds(), stateIds());
    const QModelIndex first = model().index(0);
    EXPECT_EQ(first.data().toString().toStdString(), state().taskSource().tasks()[0].title);
    EXPECT_EQ(model().task(first), &state().taskSource().tasks()[0]);
    EXPECT_EQ(model().row(state().taskSource().tasks()[2].id), 2);
    EXPECT_EQ(model().row("no-such-task"), -1);
}

TEST_F(TaskModel, ASampleTaskChangedIsOneChangedRowAndNoReset)
{
    model();
    const std::string id = state().taskSource().tasks()[3].id;
    state().demo().update(id, [](ZezuzozTask& task) { task.title = "Renamed in place"; });
    EXPECT_EQ(changed(), (std::vector<std::pair<int, int>>{{3, 3}}));
    EXPECT_EQ(resets(), 0);
    EXPECT_EQ(layouts(), 0);
    EXPECT_TRUE(inserted().empty());
    EXPECT_TRUE(removed().empty());
    EXPECT_EQ(model().index(3).data().toString(), "Renamed in place");
}

// A whole new list of sample tasks is compared with the one before: only what differs is told.
TEST_F(TaskModel, ANewSampleListIsToldAsInsertsRemovalsAndChanges)
{
    model();
    std::vector<ZezuzozTask> list = state().taskSource().tasks();
    const std::string gone = list[2].id;
    list.erase(list.begin() + 2);
    list[4].title = "Changed too";
    const std::string changedId = list[4].id;
    list.insert(list.begin(), titledTask("NEW-1", "First new"));
    list.push_back(titledTask("NEW-2", "Last new"));
    state().setTasks(list);

    EXPECT_EQ(removed(), (std::vector<std::pair<int, int>>{{2, 2}}));
    const int last = static_cast<int>(list.size()) - 1;
    EXPECT_EQ(inserted(), (std::vector<std::pair<int, int>>{{0, 0}, {last, last}}));
    EXPECT_EQ(changed(), (std::vector<std::pair<int, int>>{{model().row(changedId), model().row(changedId)}}));
    EXPECT_EQ(resets(), 0);
    EXPECT_EQ(rowIds(), stateIds());
    EXPECT_EQ(model().row(gone), -1);
}

TEST_F(TaskModel, NewOrderMovesRowsWithTheirSelection)
{
    model();
    const std::string id = state().taskSource().tasks()[1].id;
    const QPersistentModelIndex held(model().index(1));
    std::vector<ZezuzozTask> list = state().taskSource().tasks();
    std::rotate(list.begin(), list.begin() + 1, list.end());
    state().setTasks(list);
    EXPECT_EQ(layouts(), 1);
    EXPECT_EQ(resets(), 0);
    EXPECT_TRUE(changed().empty());
    EXPECT_EQ(rowIds(), stateIds());
    EXPECT_EQ(held.row(), 0);
    EXPECT_EQ(held.data(TaskListModel::idRole).toString().toStdString(), id);
}

TEST_F(TaskModel, AnEqualSampleListTellsNothing)
{
    model();
    state().setTasks(state().taskSource().tasks());
    EXPECT_TRUE(changed().empty());
    EXPECT_EQ(resets(), 0);
    EXPECT_EQ(layouts(), 0);
}

// Live mode ---------------------------------------------------------------------------------------

TEST_F(TaskModel, SigningInResetsOntoTheFactorysTasks)
{
    model();
    livetest::FakeSocket socket = live();
    EXPECT_GE(resets(), 1);
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"t1", "t2"}));
}

TEST_F(TaskModel, FactoryMessagesBecomeRowChanges)
{
    livetest::FakeSocket socket = live();
    model();
    ASSERT_EQ(rowIds(), (std::vector<std::string>{"t1", "t2"}));

    deliver(socket, Wire::ServerToClientTaskUpdated{livetest::task("t2", "g2", "Renamed")},
            [&] { return model().index(1).data().toString() == "Renamed"; });
    EXPECT_EQ(changed(), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_TRUE(inserted().empty());

    clearSpies();
    deliver(socket, Wire::ServerToClientTaskUpdated{livetest::task("t3")}, [&] { return model().rowCount() == 3; });
    EXPECT_EQ(inserted(), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_TRUE(changed().empty());

    clearSpies();
    deliver(socket, Wire::ServerToClientTaskRemoved{"t1"}, [&] { return model().rowCount() == 2; });
    EXPECT_EQ(removed(), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"t3", "t2"}));
    EXPECT_EQ(resets(), 0);
    EXPECT_EQ(layouts(), 0);
}

TEST_F(TaskModel, PresenceChangesOnlyTheRowsOfTheTasksViewed)
{
    livetest::FakeSocket socket = live();
    model();
    deliver(socket, Wire::ServerToClientPresence{{Wire::Presence{"mira", "t2", 0, false}}},
        [&] { return !state().taskSource().tasks()[1].viewers.empty(); });
    EXPECT_EQ(changed(), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(resets(), 0);
}

TEST_F(TaskModel, ANewSnapshotResets)
{
    livetest::FakeSocket socket = live();
    model();
    Wire::ServerToClientSnapshot next = livetest::snapshot();
    next.tasks = {livetest::task("t9")};
    deliver(socket, Wire::ServerToClient(next), [&] { return model().rowCount() == 1; });
    EXPECT_EQ(resets(), 1);
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"t9"}));
}

// Goals and members ----------------------------------------------------------------------------------

TEST_F(TaskModel, GoalAndMemberChangesNameTheirIds)
{
    std::vector<ListChanges> goals;
    std::vector<ListChanges> members;
    QObject::connect(&state().taskSource().changes(), &ChangeStream::goalsChanged, &state(), [&](const ListChanges& c) { goals.push_back(c); });
    QObject::connect(&state().taskSource().changes(), &ChangeStream::membersChanged, &state(), [&](const ListChanges& c) { members.push_back(c); });

    // A renamed goal is the same goal: an update of its id.
    std::vector<Goal> list = ZezuzozData::seedGoals();
    list[0].name = "Renamed goal";
    list[1].summary = "New summary";
    Goal added = list[2];
    added.id = "goal-new";
    list.push_back(added);
    liveData.setGoals(list);
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_EQ(goals[0].added, (std::vector<std::string>{"goal-new"}));
    EXPECT_TRUE(goals[0].removed.empty());
    EXPECT_EQ(goals[0].updated, (std::vector<std::string>{list[0].id, list[1].id}));

    Agent newcomer;
    newcomer.name = "Ada Newcomer";
    newcomer.github = "ada-new";
    std::vector<Agent> people = ZezuzozData::people(liveData);
    people.push_back(newcomer);
    liveData.setPeople(people);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].added, (std::vector<std::string>{"ada-new"}));
}

} // namespace
} // namespace statetest
