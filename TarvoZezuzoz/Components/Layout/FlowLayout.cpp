#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

int whole(qreal length)
{
    return static_cast<int>(std::ceil(length));
}

// An item aligned to the vertical centre sits in the middle of its line's height, as a divider
// between taller chips; the others keep to the line's top.
void centreOnTheirLines(std::vector<QRectF>& frames, const std::vector<QLayoutItem*>& items)
{
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!(items[i]->alignment() & Qt::AlignVCenter))
            continue;
        qreal lineBottom = frames[i].bottom();
        for (const QRectF& other : frames)
            if (other.top() == frames[i].top())
                lineBottom = std::max(lineBottom, other.bottom());
        frames[i].translate(0, (lineBottom - frames[i].bottom()) / 2);
    }
}

} // namespace

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    for (QLayoutItem* item : m_items)
        delete item;
}

int FlowLayout::spacing() const
{
    return whole(m_geometry.spacing);
}

void FlowLayout::setSpacing(int spacing)
{
    m_geometry.spacing = spacing;
    invalidate();
}

void FlowLayout::setLineSpacing(std::optional<int> spacing)
{
    m_geometry.lineSpacing = spacing ? std::optional<qreal>(*spacing) : std::nullopt;
    invalidate();
}

void FlowLayout::setTrailing(bool trailing)
{
    m_geometry.trailing = trailing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.push_back(item);
    invalidate();
}

int FlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_items[static_cast<std::size_t>(index)];
    m_items.erase(m_items.begin() + index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    if (m_heightForWidth && m_heightForWidth->first == width)
        return m_heightForWidth->second;
    const QMargins margins = contentsMargins();
    const qreal inner = std::max(0, width - margins.left() - margins.right());
    const int height = whole(m_geometry.sizeThatFits(inner, measures(shownItems())).height()) + margins.top() + margins.bottom();
    m_heightForWidth = std::pair(width, height);
    return height;
}

// Everything on one line.
QSize FlowLayout::sizeHint() const
{
    const QSizeF size = m_geometry.sizeThatFits(std::nullopt, measures(shownItems()));
    const QMargins margins = contentsMargins();
    return QSize(whole(size.width()), whole(size.height())).grownBy(margins);
}

// As narrow as the widest item allows; the height at a width comes from `heightForWidth`, so
// that a window holding the row is not kept as tall as the narrowest width would need.
QSize FlowLayout::minimumSize() const
{
    QSize largest(0, 0);
    for (const QLayoutItem* item : shownItems())
        largest = largest.expandedTo(item->minimumSize());
    return largest.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const std::vector<QLayoutItem*> items = shownItems();
    const QRect inner = rect.marginsRemoved(contentsMargins());
    std::vector<QRectF> frames = m_geometry.place(QRectF(inner), measures(items));
    centreOnTheirLines(frames, items);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->setGeometry(frames[i].toAlignedRect());
}

void FlowLayout::invalidate()
{
    m_heightForWidth.reset();
    QLayout::invalidate();
}

std::vector<QLayoutItem*> FlowLayout::shownItems() const
{
    std::vector<QLayoutItem*> shown;
    std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(shown), [](const QLayoutItem* item) { return !item->isEmpty(); });
    return shown;
}

// An item's ideal size, or, held to a narrower width, that width and the height it needs there.
std::vector<FlowGeometry::Measure> FlowLayout::measures(const std::vector<QLayoutItem*>& items)
{
    std::vector<FlowGeometry::Measure> list;
    list.reserve(items.size());
    for (QLayoutItem* item : items)
        list.push_back([item](std::optional<qreal> width) {
            const QSize hint = item->sizeHint();
            if (!width)
                return QSizeF(hint);
            const int held = static_cast<int>(*width);
            return QSizeF(*width, item->hasHeightForWidth() ? item->heightForWidth(held) : hint.height());
        });
    return list;
}
