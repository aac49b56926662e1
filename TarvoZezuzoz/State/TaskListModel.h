#pragma once

// The tasks the app state shows, one row each in the state's order, for list and grid views. It
// follows the state's change stream: new tasks become inserted rows, gone ones removed rows, a
// changed task one `dataChanged` row, a new order a layout change with the selection kept; only a
// whole new organisation resets it.

#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QAbstractListModel>

#include <boost/unordered/unordered_flat_map.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TaskSource;

class TaskListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // `goalRole` is the goal's id, `goalNameRole` its name as shown.
    enum Role { idRole = Qt::UserRole + 1, goalRole, stateRole, goalNameRole };

    explicit TaskListModel(const TaskSource& taskSource, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The task of a row; none for an index of no row.
    const ZezuzozTask* task(const QModelIndex& index) const;
    // The same by row number, for a caller that reads every row: making an index for each costs
    // more than finding its task.
    const ZezuzozTask* task(int row) const;
    // The row of the task with this id; -1 for none.
    int row(const std::string& id) const;
    // The rows of the goal's tasks, in order, found without walking the rows while they stand for the
    // state's tasks one for one; none otherwise.
    std::optional<std::vector<int>> rowsOfGoal(const std::string& goalID) const;

private:
    void apply(const ListChanges& changes);
    void reload();
    void removeTasks(const std::vector<std::string>& ids);
    void insertTasks(const std::vector<std::string>& ids);
    void followOrder();
    void tellUpdated(const std::vector<std::string>& ids);
    // The rows changed: the index is made again when next asked.
    void forgetRows();
    bool rowsMatchTasks() const;
    void noteStep();
    void carryStep();
    bool inStep(const std::vector<ZezuzozTask>& tasks) const;

    // The state's task list as it stood when the rows were last found to match it, one for one.
    struct Step {
        const ZezuzozTask* tasks = nullptr;
        std::size_t size = 0;
        std::uint64_t revision = 0;
    };

    const TaskSource& m_taskSource;
    // The id of each row, as the rows stand for the views.
    std::vector<std::string> m_ids;
    // Each id's first row, made when a row is first asked for while the rows are out of step with
    // the state's list: the window's turn that takes in a whole new list need not index its ids.
    mutable std::optional<boost::unordered_flat_map<std::string, int>> m_rows;
    // While the list is still that one, a row's task is the task at its place, its id unchecked:
    // a board's columns read every row on a goal switch, and the ids' comparison was most of it.
    std::optional<Step> m_step;
};
