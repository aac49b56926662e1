#pragma once

// One board column's tasks over the app's task model: the tasks of the board's scope that belong to
// this column, the queue and the drafts sorted by rank (ties in the model's order), every other
// column in the model's order. It follows the model's rows, so a changed task moves between columns
// as one removed and one inserted row, never as a reset.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>

#include <QSortFilterProxyModel>

class TaskListModel;

class BoardColumnProxy final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    BoardColumnProxy(TaskListModel& tasks, Board::ColumnID column, Board::PendingMergeTest pendingMerge, QObject* parent = nullptr);

    const Board::ColumnID& column() const { return m_column; }
    void setScope(const GoalTaskScope& scope);
    // What decides the pending-merge column changed outside the tasks (automatic merges, the policy).
    void pendingMergeChanged();
    // The task of one of this proxy's rows; none for an index of no row.
    const ZezuzozTask* task(const QModelIndex& index) const;
    const ZezuzozTask* task(int row) const { return task(index(row, 0)); }
    // The column holds the task with this id, shown on its page or not.
    bool holds(const std::string& id) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    TaskListModel& m_tasks;
    Board::ColumnID m_column;
    Board::PendingMergeTest m_pendingMerge;
    std::optional<GoalTaskScope> m_scope;
};
