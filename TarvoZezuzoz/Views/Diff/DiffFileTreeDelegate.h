#pragma once

// Paints the rows of the changed-file tree: folder rows with their chevron, folder glyph and name;
// file rows with their icon, name, marks, step tag and line counts. Each part of a row that has
// its own hover help answers for itself.

#include <QStyledItemDelegate>

class DiffFileTreeDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Rows are laid out with one pixel between them.
    static constexpr int folderRowHeight = 24;
    static constexpr int fileRowHeight = 26;
    static constexpr int rowGap = 1;
    static constexpr int indentPerDepth = 14;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The hover help at a point of a row: the part's own help, else the row's full path.
    static QString helpAt(const QModelIndex& index, const QRect& row, const QPointF& at);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
