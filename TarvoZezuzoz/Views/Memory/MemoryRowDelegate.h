#pragma once

// Paints the memory list's rows from their layout, each on its slice of the list's card, answers
// which piece of a row is under a point (an action, the task link) and places the open editor. The
// time for the "Stale" chip and the provenance line is read each time a row is drawn.

#include "MemoryRowLayout.h"

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <string>

class Clock;

class MemoryRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using EditorMaker = std::function<QWidget*(QWidget* parent, const std::string& memoryID)>;

    MemoryRowDelegate(const Clock& clock, EditorMaker makeEditor, QObject* parent = nullptr);

    // The rows are as wide as the list; true when the width changed.
    bool setWidth(int width);
    int width() const { return m_width; }

    // The action or task link of the row at `rect` under `point`; none elsewhere.
    std::optional<MemoryPiece> pieceAt(const MemoryLine& line, const QRect& rect, QPoint point) const;
    // The action or link under the pointer, drawn as hovered.
    void setHovered(const QModelIndex& index, std::optional<QRectF> piece);
    const QPersistentModelIndex& hoveredRow() const { return m_hoveredRow; }
    const std::optional<QRectF>& hoveredPiece() const { return m_hoveredPiece; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintPiece(QPainter& painter, const MemoryPiece& piece, const MemoryLine& line, bool hovered, Scheme scheme, qreal ratio) const;

    const Clock& m_clock;
    EditorMaker m_makeEditor;
    int m_width = 600;
    QPersistentModelIndex m_hoveredRow;
    std::optional<QRectF> m_hoveredPiece;
};
