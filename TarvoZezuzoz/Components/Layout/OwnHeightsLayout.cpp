#include "OwnHeightsLayout.h"

#include <QWidget>

#include <algorithm>

namespace {

// What `item` asks for at `width`, within any height its widget is held to. Its widget is asked,
// not a remembered answer: a widget answers anew as soon as something in it changes, its column's
// layout only once the widget's own layout has run.
int heightOf(const QLayoutItem& item, int width)
{
    const QWidget* widget = item.widget();
    if (!widget)
        return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
    const int asked = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    return std::clamp(asked, widget->minimumHeight(), std::max(widget->minimumHeight(), widget->maximumHeight()));
}

} // namespace

OwnHeightsLayout::OwnHeightsLayout(QWidget* parent) : QLayout(parent) {}

OwnHeightsLayout::~OwnHeightsLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void OwnHeightsLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

void OwnHeightsLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    m_items.insert(std::clamp<qsizetype>(index, 0, m_items.size()), new QWidgetItemV2(widget));
    invalidate();
}

QLayoutItem* OwnHeightsLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* OwnHeightsLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

QSize OwnHeightsLayout::sizeHint() const
{
    const int width = widest(&QLayoutItem::sizeHint);
    return {width, heightForWidth(width)};
}

QSize OwnHeightsLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    return {widest(&QLayoutItem::minimumSize), margins.top() + margins.bottom()};
}

// The widest of the shown items' `size`, within the margins.
int OwnHeightsLayout::widest(QSize (QLayoutItem::*size)() const) const
{
    int width = 0;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            width = std::max(width, (item->*size)().width());
    const QMargins margins = contentsMargins();
    return width + margins.left() + margins.right();
}

int OwnHeightsLayout::heightForWidth(int width) const
{
    return m_heights.at(width, [&] {
        const QMargins margins = contentsMargins();
        const int inner = width - margins.left() - margins.right();
        int height = margins.top() + margins.bottom();
        int placed = 0;
        for (const QLayoutItem* item : m_items)
            if (!item->isEmpty())
                height += heightOf(*item, inner) + (placed++ > 0 ? gap() : 0);
        return height;
    });
}

void OwnHeightsLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    int top = inner.top();
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const int height = heightOf(*item, inner.width());
        item->setGeometry(QRect(inner.left(), top, inner.width(), height));
        top += height + gap();
    }
}

void OwnHeightsLayout::invalidate()
{
    m_heights.clear();
    QLayout::invalidate();
}
