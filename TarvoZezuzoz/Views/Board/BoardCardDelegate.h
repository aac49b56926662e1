#pragma once

// Draws a board column's rows: each card row as a BoardCard built from the task and the app state at
// paint time, the footer row as room for the footer widget that sits over it.

#include "BoardCard.h"
#include "BoardCardHeights.h"

#include <QRect>
#include <QStyledItemDelegate>

class AppState;

class BoardCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int footerHeight = 28;

    explicit BoardCardDelegate(AppState& state, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The footer widget sits where a card of its row would.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The row's height at this width as the view in `option` lays it out: measured for the rows the
    // view measures, estimated below them.
    int rowHeight(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const;
    // The row's height at this width, its card measured.
    int measuredRowHeight(const QModelIndex& index, int width) const;
    // The card of a card row as it would be painted now.
    BoardCard card(const QModelIndex& index) const;

signals:
    // A card painted in this view moves by itself, in `moving` of the view, and wants that part
    // drawn again soon.
    void animating(const QWidget* view, const QRect& moving) const;

private:
    int rowHeight(const QModelIndex& index, int width, bool measured) const;

    AppState& m_state;
    BoardCardHeights& m_heights = BoardCardHeights::shared();
};
