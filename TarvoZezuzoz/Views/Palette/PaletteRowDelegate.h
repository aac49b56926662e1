#pragma once

// Paints the palette's lines: a section's header, with the open task's state badge on "This
// task", and an item's row with its highlight and selection bar, symbol, texts and trailing marks.
// The highlight follows the app state's selection, read at paint time.

#include <TarvoZezuzoz/Components/CutTexts.h>

#include <QStyledItemDelegate>

class AppState;

class PaletteRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 36;
    static constexpr int firstHeaderHeight = 28;
    static constexpr int headerHeight = 32;

    explicit PaletteRowDelegate(AppState& state, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Over a text the row cut short, the whole text.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    AppState& m_state;
    mutable CutTexts m_cuts;
};
