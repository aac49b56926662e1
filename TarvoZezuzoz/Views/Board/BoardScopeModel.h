#pragma once

// The tasks of a board's scope over the app's task model, one row each in the model's order, each
// placed in the one column it goes to. The board's columns read only these rows and take the
// placement rather than deciding it again each, so a new goal is one pass over the app's tasks and
// one reset, where every column would otherwise sift all of the app's tasks. It follows the model's
// rows: a task that comes into the scope is one inserted row, one that leaves one removed row, a
// changed task one changed row, placed again before it is told, and a new order a layout change.
//
// The column a task goes to is kept for each of the model's tasks once worked out, in the scope or
// out of it, so that opening a goal shown before works out only the columns of tasks that changed
// since: the pending-merge test that decides a review's column reads the task's risk and merge gate.
// What was kept goes with every change of the model's rows and whenever the columns are placed
// again or forgotten.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>

#include <QAbstractListModel>
#include <QPersistentModelIndex>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class TaskListModel;

class BoardScopeModel final : public QAbstractListModel {
    Q_OBJECT

public:
    BoardScopeModel(TaskListModel& tasks, Board::PendingMergeTest pendingMerge, QObject* parent = nullptr);

    // Another scope is a reset: its rows are the other goal's (or filter's) tasks.
    void setScope(const GoalTaskScope& scope);
    // What decides the pending-merge column changed outside the tasks (automatic merges, the
    // policy): every row is placed again, and those that move are told changed.
    void placeAgain();
    // Something a task's column may read outside the tasks changed (the goals, the connection):
    // the columns kept for tasks out of the scope are worked out anew when next shown.
    void forgetPlacements();

    // The task of one of the rows; none for an index of no row.
    const ZezuzozTask* task(const QModelIndex& index) const;
    const ZezuzozTask* task(int row) const;
    // The column of one of the rows, as last placed; none for no row.
    std::optional<Board::ColumnID> column(int row) const;
    // The row of the task with this id; -1 when it is not in the scope.
    int row(const std::string& id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        int source = 0;
        Board::ColumnID column;
    };

    void rebuild();
    // The column of the source row's task while the scope shows it; none when it does not.
    std::optional<Board::ColumnID> placeInScope(int source);
    // The column of the source row's task, as kept or else worked out and kept.
    Board::ColumnID placed(int source, const ZezuzozTask& task);
    // Where the first row of a source row at or after `source` stands.
    std::size_t firstAtOrAfter(int source) const;
    void shiftFrom(std::size_t at, int by);
    void sourceAboutToRemove(int first, int last);
    void sourceRemoved(int first, int last);
    void sourceInserted(int first, int last);
    void sourceChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void insertRow(std::size_t at, const Row& row);
    void removeRow(std::size_t at);
    void beforeLayout();
    void afterLayout();

    TaskListModel& m_tasks;
    Board::PendingMergeTest m_pendingMerge;
    std::optional<GoalTaskScope> m_scope;
    // Ascending by source row.
    std::vector<Row> m_rows;
    // By source row: the column worked out for its task since it last changed; none when not known.
    std::vector<std::optional<Board::ColumnID>> m_placed;
    // While the source changes its order: each row's task, and the views' indexes of this model.
    std::vector<QPersistentModelIndex> m_layoutSources;
    QModelIndexList m_layoutOwn;
};
