#include <TarvoZezuzoz/Components/Layout/WidestFirstRow.h>

#include <algorithm>
#include <numeric>

WidestFirstRow::WidestFirstRow(QWidget* parent) : QLayout(parent) {}

WidestFirstRow::~WidestFirstRow()
{
    qDeleteAll(m_items);
}

namespace {

int sumAtCap(const std::vector<int>& naturals, const std::vector<int>& least, int cap)
{
    int sum = 0;
    for (std::size_t index = 0; index < naturals.size(); ++index)
        sum += std::max(least[index], std::min(naturals[index], cap));
    return sum;
}

} // namespace

int WidestFirstRow::gap() const
{
    return std::max(0, spacing());
}

std::vector<int> WidestFirstRow::widths(const std::vector<int>& naturals, const std::vector<int>& least, int room)
{
    if (std::accumulate(naturals.begin(), naturals.end(), 0) <= room)
        return naturals;
    // The largest common width the items can be brought down to and still fit, found by halving.
    int low = 0;
    int high = naturals.empty() ? 0 : *std::ranges::max_element(naturals);
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (sumAtCap(naturals, least, middle) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    std::vector<int> shown;
    for (std::size_t index = 0; index < naturals.size(); ++index)
        shown.push_back(std::max(least[index], std::min(naturals[index], low)));
    return shown;
}

void WidestFirstRow::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* WidestFirstRow::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem* WidestFirstRow::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int WidestFirstRow::count() const
{
    return int(m_items.size());
}

std::vector<QLayoutItem*> WidestFirstRow::shownItems() const
{
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            shown.push_back(item);
    return shown;
}

QSize WidestFirstRow::total(bool least) const
{
    const std::vector<QLayoutItem*> shown = shownItems();
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : shown) {
        const QSize size = least ? item->minimumSize() : item->sizeHint();
        width += size.width();
        height = std::max(height, size.height());
    }
    if (!shown.empty())
        width += gap() * int(shown.size() - 1);
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize WidestFirstRow::sizeHint() const
{
    return total(false);
}

QSize WidestFirstRow::minimumSize() const
{
    return total(true);
}

Qt::Orientations WidestFirstRow::expandingDirections() const
{
    return {};
}

void WidestFirstRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect room = contentsRect();
    const std::vector<QLayoutItem*> shown = shownItems();
    std::vector<int> naturals;
    std::vector<int> least;
    for (const QLayoutItem* item : shown) {
        naturals.push_back(item->sizeHint().width());
        least.push_back(item->minimumSize().width());
    }
    const int spacings = shown.empty() ? 0 : gap() * int(shown.size() - 1);
    const std::vector<int> placed = widths(naturals, least, room.width() - spacings);
    int x = room.left();
    for (std::size_t index = 0; index < shown.size(); ++index) {
        const int height = std::min(room.height(), shown[index]->sizeHint().height());
        shown[index]->setGeometry(QRect(x, room.top() + (room.height() - height) / 2, placed[index], height));
        x += placed[index] + gap();
    }
}
