#include <TarvoZezuzoz/Components/GoalsSkeleton.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int sidePadding = 12;
constexpr int endPadding = 6;
constexpr int rowHeight = GoalsSkeleton::barHeight;

} // namespace

GoalsSkeleton::GoalsSkeleton(std::vector<int> widths, QWidget* parent) : QWidget(parent), m_widths(std::move(widths))
{
    setAccessibleName(QStringLiteral("Loading goals"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRect GoalsSkeleton::barRect(std::size_t index) const
{
    const int top = endPadding + int(index) * (rowHeight + rowSpacing);
    return {sidePadding + dotSize + itemSpacing, top, m_widths[index], barHeight};
}

QSize GoalsSkeleton::sizeHint() const
{
    const int widest = m_widths.empty() ? 0 : *std::max_element(m_widths.begin(), m_widths.end());
    const int rows = int(m_widths.size());
    const int height = 2 * endPadding + rows * rowHeight + std::max(0, rows - 1) * rowSpacing;
    return {2 * sidePadding + dotSize + itemSpacing + widest, height};
}

void GoalsSkeleton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::fill.in(*this));
    for (std::size_t index = 0; index < m_widths.size(); ++index) {
        const QRect bar = barRect(index);
        painter.drawEllipse(QRectF(sidePadding, bar.center().y() + 0.5 - dotSize / 2.0, dotSize, dotSize));
        painter.drawRoundedRect(bar, 3, 3);
    }
}
