#include <TarvoZezuzoz/Views/Statistics/CostCard.h>

#include <TarvoZezuzoz/Models/Statistics/StatsFormat.h>
#include <TarvoZezuzoz/Models/Statistics/StatsTexts.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Statistics/StatsCardParts.h>

#include <QPainter>

#include <algorithm>

using StatsPaint::qs;
using namespace statscardsparts;

namespace {

const QString costFootnote = QStringLiteral("$ is Claude Code's API-equivalent estimate for the session, not a subscription bill. Codex reports tokens only.");

bool priced(const Wire::StatsCostRow& row)
{
    return row.unpriced < row.sessions;
}

} // namespace

CostCard::CostCard(QWidget* parent) : StatsCard(parent)
{
    setObjectName(QStringLiteral("stats.cost"));
    m_columns[0].title = QStringLiteral("By role");
    m_columns[1].title = QStringLiteral("By agent and model");
}

void CostCard::bind(const Wire::StatsSummary& summary, bool narrow)
{
    if (summary.costTotal == m_total && narrow == m_narrow && summary.costByRole == m_columns[0].rows && summary.costByAgent == m_columns[1].rows)
        return;
    m_total = summary.costTotal;
    m_narrow = narrow;
    m_columns[0].rows = summary.costByRole;
    m_columns[1].rows = summary.costByAgent;
    for (std::size_t index = 0; index < 2; ++index) {
        m_columns[index].labels.clear();
        for (const Wire::StatsCostRow& row : m_columns[index].rows)
            m_columns[index].labels.push_back(qs(index == 0 ? StatsFormat::capitalised(row.key) : row.key));
    }
    reshape();
}

double CostCard::columnHeight(const CostBars& column) const
{
    return StatsPaint::lineHeight(Theme::font(12, QFont::Medium)) + double(column.rows.size()) * (12 + listRowHeight());
}

double CostCard::barsTop(const QRectF& content) const
{
    return content.top() + 28 + 16;
}

std::vector<QRectF> CostCard::columnRects(const QRectF& below) const
{
    if (m_narrow) {
        const double first = columnHeight(m_columns[0]);
        return {QRectF(below.left(), below.top(), below.width(), first),
                QRectF(below.left(), below.top() + first + 18, below.width(), columnHeight(m_columns[1]))};
    }
    const double width = (below.width() - 18) / 2;
    return {QRectF(below.left(), below.top(), width, columnHeight(m_columns[0])),
            QRectF(below.left() + width + 18, below.top(), width, columnHeight(m_columns[1]))};
}

double CostCard::contentHeight(double width) const
{
    double height = 28 + 16;
    if (m_total) {
        const double first = columnHeight(m_columns[0]);
        const double second = columnHeight(m_columns[1]);
        height += m_narrow ? first + 18 + second : std::max(first, second);
    } else {
        height += bodyLine();
    }
    return height + 16 + StatsPaint::wrappedHeight(costFootnote, Theme::font(11), width);
}

void CostCard::paintContent(QPainter& painter, const QRectF& content)
{
    const QRectF header(content.left(), content.top(), content.width(), 28);
    StatsPaint::text(painter, header, QStringLiteral("Cost"), Theme::font(14, QFont::DemiBold), Theme::text.in(*this));
    double y = barsTop(content);
    if (m_total) {
        const double detail = StatsPaint::text(painter, header, qs(StatsTexts::costTotalDetail(*m_total)), Theme::font(11.5), Theme::textFaint.in(*this),
                                               Qt::AlignRight | Qt::AlignVCenter);
        StatsPaint::text(painter, header.adjusted(0, 0, -detail - 8, 0), qs(StatsFormat::costFigure(*m_total)), digits(20, QFont::DemiBold),
                         Theme::text.in(*this), Qt::AlignRight | Qt::AlignVCenter);
        const auto rects = columnRects(QRectF(content.left(), y, content.width(), 0));
        for (std::size_t index = 0; index < 2; ++index) {
            const CostBars& column = m_columns[index];
            const QRectF box = rects[index];
            const QFont heading = Theme::font(12, QFont::Medium);
            StatsPaint::text(painter, QRectF(box.left(), box.top(), box.width(), StatsPaint::lineHeight(heading)), column.title, heading,
                             Theme::textMuted.in(*this));
            double peakCost = 0.0001;
            std::uint64_t peakTokens = 1;
            for (const Wire::StatsCostRow& row : column.rows) {
                peakCost = std::max(peakCost, row.costUsd);
                peakTokens = std::max(peakTokens, row.tokens);
            }
            double rowTop = box.top() + StatsPaint::lineHeight(heading) + 12;
            for (std::size_t rowIndex = 0; rowIndex < column.rows.size(); ++rowIndex) {
                const Wire::StatsCostRow& row = column.rows[rowIndex];
                const QRectF line(box.left(), rowTop, box.width(), bodyLine());
                const double figure = StatsPaint::text(painter, line, qs(StatsFormat::costFigure(row)), digits(), Theme::text.in(*this),
                                                       Qt::AlignRight | Qt::AlignVCenter);
                const double extra = StatsPaint::text(painter, line.adjusted(0, 0, -figure - 8, 0),
                                                      qs(StatsFormat::tokens(row.tokens) + " tok · " + std::to_string(row.sessions)), body(),
                                                      Theme::textFaint.in(*this), Qt::AlignRight | Qt::AlignVCenter);
                StatsPaint::text(painter, line.adjusted(0, 0, -figure - extra - 16, 0), column.labels[rowIndex], body(), Theme::text.in(*this));
                const double fraction = priced(row) ? row.costUsd / peakCost : double(row.tokens) / double(peakTokens);
                StatsPaint::bar(painter, QRectF(box.left(), rowTop + bodyLine() + 5, box.width(), 6), fraction,
                                (priced(row) ? Theme::accent : Theme::textFaint).in(*this), Theme::fill.in(*this));
                rowTop += listRowHeight() + 12;
            }
            y = std::max(y, box.top() + columnHeight(column) + (m_narrow && index == 0 ? 18 + columnHeight(m_columns[1]) : 0));
        }
    } else {
        StatsPaint::text(painter, QRectF(content.left(), y, content.width(), bodyLine()), QStringLiteral("No session has reported its spend in this range yet."),
                         body(), Theme::textMuted.in(*this));
        y += bodyLine();
    }
    StatsPaint::wrapped(painter, QRectF(content.left(), y + 16, content.width(), content.bottom() - y), costFootnote, Theme::font(11),
                        Theme::textFaint.in(*this));
}

QString CostCard::tooltipAt(const QPointF& point) const
{
    if (!m_total)
        return {};
    const QRectF content = contentRect();
    const auto rects = columnRects(QRectF(content.left(), barsTop(content), content.width(), 0));
    for (std::size_t index = 0; index < 2; ++index) {
        const double top = rects[index].top() + StatsPaint::lineHeight(Theme::font(12, QFont::Medium)) + 12;
        if (point.x() < rects[index].left() || point.x() > rects[index].right() || point.y() < top)
            continue;
        const auto row = std::size_t((point.y() - top) / (listRowHeight() + 12));
        if (row < m_columns[index].rows.size())
            return qs(StatsTexts::costTooltip(m_columns[index].rows[row], m_columns[index].labels[row].toStdString()));
    }
    return {};
}
