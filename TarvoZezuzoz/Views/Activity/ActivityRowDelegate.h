#pragma once

// Paints the activity page's lines: a day's label, and an entry on its day's card with the actor's
// avatar, what they did, the task and its goal, and the age.

#include <QStyledItemDelegate>

class ActivityRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int columnMaximum = 980;
    static constexpr int sidePadding = 40;
    static constexpr int rowHeight = 58;
    static constexpr int headerHeight = 30;
    static constexpr int topHeaderHeight = 22;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The line's card (or label) inside the full width of the list.
    static QRect column(const QRect& line);
};
