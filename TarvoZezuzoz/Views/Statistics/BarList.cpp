#include <TarvoZezuzoz/Views/Statistics/BarList.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Models/Statistics/StatsTexts.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Statistics/StatsCardParts.h>

#include <QAbstractButton>
#include <QPainter>

#include <algorithm>
#include <utility>

using StatsPaint::qs;
using namespace statscardsparts;

BarList::BarList(QString title, QWidget* parent) : StatsCard(parent), m_title(std::move(title))
{
}

void BarList::bind(std::optional<QString> note, std::vector<Row> rows)
{
    if (note == m_note && rows == m_rows)
        return;
    m_note = std::move(note);
    m_rows = std::move(rows);
    reshape();
}

QAbstractButton* BarList::addLink(const QString& title)
{
    m_link = new TextButton(title, this);
    m_link->setFont(body(QFont::Medium));
    reshape();
    return m_link;
}

double BarList::rowsHeight() const
{
    if (m_rows.empty())
        return bodyLine();
    return double(m_rows.size()) * listRowHeight() + double(m_rows.size() - 1) * 12;
}

double BarList::contentHeight(double) const
{
    double height = StatsPaint::titleHeight + 12 + rowsHeight();
    if (m_link)
        height += 12 + 2 + m_link->sizeHint().height();
    return height;
}

void BarList::resizeEvent(QResizeEvent* event)
{
    StatsCard::resizeEvent(event);
    if (m_link) {
        const QRectF content = contentRect();
        m_link->adjustSize();
        m_link->move(int(content.left()), int(content.top() + StatsPaint::titleHeight + 12 + rowsHeight() + 14));
    }
}

void BarList::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::cardTitle(painter, content, m_title, m_note, *this);
    double y = content.top() + StatsPaint::titleHeight + 12;
    if (m_rows.empty()) {
        StatsPaint::text(painter, QRectF(content.left(), y, content.width(), bodyLine()), QStringLiteral("None in this range."), body(),
                         Theme::textMuted.in(*this));
        return;
    }
    std::uint32_t peak = 1;
    for (const Row& row : m_rows)
        peak = std::max(peak, row.count);
    for (const Row& row : m_rows) {
        const QRectF line(content.left(), y, content.width(), bodyLine());
        const double countWidth = StatsPaint::text(painter, line, QString::number(row.count), digits(), Theme::text.in(*this), Qt::AlignRight | Qt::AlignVCenter);
        double trailingWidth = 0;
        if (row.trailing)
            trailingWidth = StatsPaint::text(painter, line.adjusted(0, 0, -countWidth - 8, 0), qs(*row.trailing), body(), Theme::textFaint.in(*this),
                                             Qt::AlignRight | Qt::AlignVCenter) + 8;
        StatsPaint::text(painter, line.adjusted(0, 0, -countWidth - trailingWidth - 8, 0), qs(row.label), body(), Theme::text.in(*this));
        StatsPaint::bar(painter, QRectF(content.left(), y + bodyLine() + 5, content.width(), 6), double(row.count) / double(peak),
                        Theme::accent.in(*this), Theme::fill.in(*this));
        y += listRowHeight() + 12;
    }
}

QString BarList::tooltipAt(const QPointF& point) const
{
    const QRectF content = contentRect();
    const double top = content.top() + StatsPaint::titleHeight + 12;
    if (point.y() < top)
        return {};
    const auto index = std::size_t((point.y() - top) / (listRowHeight() + 12));
    if (index >= m_rows.size())
        return {};
    return qs(StatsTexts::countTooltip(m_rows[index].label, m_rows[index].count));
}
