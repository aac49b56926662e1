#pragma once

// One board column's tasks over the board's scope: the scope's tasks placed in this column, the
// queue and the drafts sorted by rank (ties in the scope's order), every other column in the
// scope's order. It follows the scope's rows, so a changed task moves between columns as one
// removed and one inserted row, never as a reset.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <QSortFilterProxyModel>

class BoardScopeModel;

class BoardColumnProxy final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    BoardColumnProxy(BoardScopeModel& tasks, Board::ColumnID column, QObject* parent = nullptr);

    const Board::ColumnID& column() const { return m_column; }
    // The task of one of this proxy's rows; none for an index of no row.
    const ZezuzozTask* task(const QModelIndex& index) const;
    const ZezuzozTask* task(int row) const { return task(index(row, 0)); }
    // The column holds the task with this id, shown on its page or not.
    bool holds(const std::string& id) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    BoardScopeModel& m_tasks;
    Board::ColumnID m_column;
};
