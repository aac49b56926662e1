#pragma once

// Paints the lines of a task list from its grouping proxy: headers and rows, with the marks that
// follow the app state (selection, keyboard cursor) read at paint time.

#include "TaskRowPainter.h"

#include <TarvoZezuzoz/Components/CutTexts.h>

#include <QRectF>
#include <QStyledItemDelegate>

#include <string>
#include <unordered_map>

class AppState;

class TaskRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TaskRowDelegate(AppState& state, QObject* parent = nullptr);

    void setColumns(const TaskListRules::Columns& columns) { m_columns = columns; }
    const TaskListRules::Columns& columns() const { return m_columns; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

    TaskRowPainter& painter() const { return m_painter; }

private:
    AppState& m_state;
    TaskListRules::Columns m_columns;
    mutable TaskRowPainter m_painter;
    // Each painted row's effort chip, by task id, from the row's top left corner, for its help.
    mutable std::unordered_map<std::string, QRectF> m_effortChips;
    mutable CutTexts m_cuts;
};
