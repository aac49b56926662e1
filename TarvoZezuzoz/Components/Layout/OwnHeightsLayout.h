#pragma once

// A column that places each of its widgets at the height the widget asks for at the column's width,
// top to bottom, asking afresh at each placing: it never squeezes a widget into the column's old
// height, nor stretches one. Qt lays a column out again in a turn when one of its widgets has grown
// before the column itself has been given its new height; a box layout then squeezed every row of
// the column, and each row was resized and its text laid out twice. Here a row is resized only when
// its own height changes.

#include <TarvoZezuzoz/Components/Layout/RecentHeights.h>

#include <QLayout>
#include <QList>

#include <algorithm>

class OwnHeightsLayout final : public QLayout {
public:
    explicit OwnHeightsLayout(QWidget* parent);
    ~OwnHeightsLayout() override;

    void addItem(QLayoutItem* item) override;
    // Puts `widget` at `index` among the items, or last past their end.
    void insertWidget(int index, QWidget* widget);
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    int gap() const { return std::max(0, spacing()); }
    int widest(QSize (QLayoutItem::*size)() const) const;

    QList<QLayoutItem*> m_items;
    mutable RecentHeights m_heights;
};
