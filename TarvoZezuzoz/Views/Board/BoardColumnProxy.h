#pragma once

// One board column's tasks over the board's scope: the scope's tasks placed in this column, the
// queue and the drafts sorted by rank (ties in the scope's order), every other column in the
// scope's order. It reads the column the scope placed each row in, so a new scope costs one walk
// over the scope's rows and no test of any task. It follows the scope's rows, so a changed task
// moves between columns as one removed and one inserted row, never as a reset, and a ranked task
// whose rank changed moves to its new place as a layout change that its views' indexes follow.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <QAbstractListModel>
#include <QPersistentModelIndex>

#include <string>
#include <vector>

class BoardScopeModel;

class BoardColumnProxy final : public QAbstractListModel {
    Q_OBJECT

public:
    BoardColumnProxy(BoardScopeModel& tasks, Board::ColumnID column, QObject* parent = nullptr);

    const Board::ColumnID& column() const { return m_column; }
    // The task of one of this column's rows; none for an index of no row.
    const ZezuzozTask* task(const QModelIndex& index) const;
    const ZezuzozTask* task(int row) const;
    // The column holds the task with this id, shown on its page or not.
    bool holds(const std::string& id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    bool belongs(int scopeRow) const;
    // Whether the scope's row `a` comes before its row `b` in this column.
    bool before(int a, int b) const;
    // Where a scope row stands or would stand in the column.
    std::size_t placeOf(int scopeRow) const;
    // This column's row of a scope row; -1 when the column does not hold it.
    int rowOf(int scopeRow) const;
    void reload();
    void removeAt(std::vector<int> rows);
    void scopeAboutToRemove(int first, int last);
    void scopeRemoved(int first, int last);
    void scopeInserted(int first, int last);
    void scopeChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    // Puts a held row that changed back in order, moving the views' indexes with it; false when it
    // stood in order already.
    bool reorder(std::size_t at);
    void beforeLayout();
    void afterLayout();
    // Emits a change of the rows at these places, neighbours as one run.
    void tellChanged(const std::vector<int>& rows, const QList<int>& roles);

    BoardScopeModel& m_tasks;
    Board::ColumnID m_column;
    // The scope's rows in this column, in the column's order.
    std::vector<int> m_rows;
    // While the scope changes its order: each row's index in the scope.
    std::vector<QPersistentModelIndex> m_layoutSources;
};
