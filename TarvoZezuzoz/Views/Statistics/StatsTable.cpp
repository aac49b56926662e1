#include <TarvoZezuzoz/Views/Statistics/StatsTable.h>

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Statistics/StatsCardParts.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

using namespace statscardsparts;

namespace {

constexpr double tableCell = 74;

double tableRowHeight()
{
    return 7 + bodyLine() + 7;
}

} // namespace

StatsTable::StatsTable(QString title, std::vector<QString> header, QWidget* parent)
    : StatsCard(parent), m_title(std::move(title)), m_header(std::move(header))
{
}

void StatsTable::bind(std::vector<Row> rows)
{
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    reshape();
}

double StatsTable::contentHeight(double) const
{
    return StatsPaint::titleHeight + 10 + tableRowHeight() + double(m_rows.size()) * (1 + tableRowHeight());
}

void StatsTable::paintRow(QPainter& painter, const QRectF& line, const Row& row, bool header)
{
    const QFont font = header ? Theme::font(11.5, QFont::Medium) : body();
    const QColor color = (header ? Theme::textMuted : Theme::text).in(*this);
    const double cells = double(row.cells.size() - 1);
    // Figures give up room before the first column does, so a narrow card still names its rows.
    const double cell = cells > 0 ? std::min(tableCell, line.width() * 0.62 / cells - 8) : tableCell;
    double right = line.right();
    for (std::size_t index = row.cells.size() - 1; index >= 1; --index) {
        StatsPaint::text(painter, QRectF(right - cell, line.top(), cell, line.height()), row.cells[index], header ? font : digits(), color,
                         Qt::AlignRight | Qt::AlignVCenter);
        right -= cell + 8;
    }
    double left = line.left();
    const double firstWidth = line.width() - cells * (cell + 8);
    if (row.dot) {
        QPainterPath dot;
        dot.addEllipse(QRectF(left, line.center().y() - 3.5, 7, 7));
        painter.fillPath(dot, *row.dot);
        left += 14;
    }
    if (row.agent) {
        const QPixmap mark = AgentMark::pixmap(*row.agent, 13, color, devicePixelRatioF());
        painter.drawPixmap(QPointF(left, line.center().y() - 6.5), mark);
        left += 20;
    }
    StatsPaint::text(painter, QRectF(left, line.top(), line.left() + firstWidth - left, line.height()), row.cells.front(), font, color);
}

void StatsTable::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::cardTitle(painter, content, m_title, std::nullopt, *this);
    double y = content.top() + StatsPaint::titleHeight + 10;
    paintRow(painter, QRectF(content.left(), y, content.width(), tableRowHeight()), Row{m_header, std::nullopt, std::nullopt}, true);
    y += tableRowHeight();
    for (const Row& row : m_rows) {
        hairline(painter, content.left(), content.right(), y, *this);
        paintRow(painter, QRectF(content.left(), y + 1, content.width(), tableRowHeight()), row, false);
        y += 1 + tableRowHeight();
    }
}
