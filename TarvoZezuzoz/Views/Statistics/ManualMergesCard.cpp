#include <TarvoZezuzoz/Views/Statistics/ManualMergesCard.h>

#include <TarvoZezuzoz/Models/Statistics/StatsFormat.h>
#include <TarvoZezuzoz/Models/Statistics/StatsTexts.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Statistics/StatsCardParts.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using StatsPaint::qs;
using namespace statscardsparts;

namespace {

const QString splitFootnote = QStringLiteral("Changes are change requests and review requests people sent while it was in review.");

double headingLine()
{
    return StatsPaint::lineHeight(Theme::font(12, QFont::DemiBold));
}

} // namespace

ManualMergesCard::ManualMergesCard(QWidget* parent) : StatsCard(parent)
{
    setObjectName(QStringLiteral("stats.mergedByPeople"));
}

void ManualMergesCard::bind(const Wire::StatsManualMerges& merges, bool narrow)
{
    if (merges == m_merges && narrow == m_narrow)
        return;
    m_merges = merges;
    m_narrow = narrow;
    reshape();
}

std::size_t ManualMergesCard::recentCount() const
{
    return std::min(m_merges.recent.size(), recentShown);
}

double ManualMergesCard::reasonsHeight() const
{
    return headingLine() + double(m_merges.byReason.size()) * (10 + bodyLine() + 5 + 6);
}

double ManualMergesCard::splitHeight(double width) const
{
    return headingLine() + 10 + 10 + 10 + bodyLine() + 10 + StatsPaint::wrappedHeight(splitFootnote, Theme::font(11), width);
}

double ManualMergesCard::blocksHeight(double width) const
{
    if (m_narrow)
        return reasonsHeight() + 18 + splitHeight(width);
    return std::max(reasonsHeight(), splitHeight((width - 18) / 2));
}

double ManualMergesCard::contentHeight(double width) const
{
    double height = StatsPaint::titleHeight + 16;
    if (m_merges.total == 0)
        return height + bodyLine();
    height += blocksHeight(width);
    if (recentCount() > 0)
        height += 16 + headingLine() + 4 + double(recentCount()) * topRowHeight() + double(recentCount() - 1);
    return height;
}

void ManualMergesCard::paintReasons(QPainter& painter, const QRectF& box)
{
    StatsPaint::text(painter, QRectF(box.left(), box.top(), box.width(), headingLine()), QStringLiteral("Why it wasn't automatic"),
                     Theme::font(12, QFont::DemiBold), Theme::textMuted.in(*this));
    std::uint32_t peak = 1;
    for (const Wire::StatsCount& reason : m_merges.byReason)
        peak = std::max(peak, reason.count);
    double y = box.top() + headingLine() + 10;
    for (const Wire::StatsCount& reason : m_merges.byReason) {
        const QRectF line(box.left(), y, box.width(), bodyLine());
        const double count = StatsPaint::text(painter, line, QString::number(reason.count), digits(), Theme::text.in(*this), Qt::AlignRight | Qt::AlignVCenter);
        StatsPaint::text(painter, line.adjusted(0, 0, -count - 8, 0), qs(StatsTexts::manualReason(reason.key, std::nullopt)), body(), Theme::text.in(*this));
        StatsPaint::bar(painter, QRectF(box.left(), y + bodyLine() + 5, box.width(), 6), double(reason.count) / double(peak), Theme::accent.in(*this),
                        Theme::fill.in(*this));
        y += bodyLine() + 5 + 6 + 10;
    }
}

void ManualMergesCard::paintSplit(QPainter& painter, const QRectF& box)
{
    StatsPaint::text(painter, QRectF(box.left(), box.top(), box.width(), headingLine()), QStringLiteral("As is or after changes"),
                     Theme::font(12, QFont::DemiBold), Theme::textMuted.in(*this));
    const std::uint64_t total = StatsTexts::changeSplitTotal(m_merges);
    const QRectF split(box.left(), box.top() + headingLine() + 10, box.width(), 10);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(split, 5, 5);
    painter.setClipPath(clip);
    double x = split.left();
    if (m_merges.asIs > 0) {
        const double width = std::max((split.width() - 2) * double(m_merges.asIs) / double(total), 4.0);
        painter.fillRect(QRectF(x, split.top(), width, split.height()), Theme::State::merged.in(*this));
        x += width + 2;
    }
    if (m_merges.withChanges > 0)
        painter.fillRect(QRectF(x, split.top(), split.right() - x, split.height()), Theme::accent.in(*this));
    painter.restore();
    double legendX = box.left();
    const double legendY = split.bottom() + 10;
    for (const auto& [color, label, count] : {std::tuple{Theme::State::merged, "Merged as is", m_merges.asIs},
                                              std::tuple{Theme::accent, "After changes", m_merges.withChanges}}) {
        QPainterPath dot;
        dot.addEllipse(QRectF(legendX, legendY + bodyLine() / 2 - 4, 8, 8));
        painter.fillPath(dot, color.in(*this));
        legendX += 14;
        legendX += StatsPaint::text(painter, QRectF(legendX, legendY, 200, bodyLine()), QString::fromLatin1(label), body(), Theme::textMuted.in(*this)) + 6;
        legendX += StatsPaint::text(painter, QRectF(legendX, legendY, 80, bodyLine()), QString::number(count), digits(), Theme::text.in(*this)) + 6;
        legendX += StatsPaint::text(painter, QRectF(legendX, legendY, 80, bodyLine()), qs(StatsTexts::share(count, total)), digits(), Theme::textFaint.in(*this)) + 16;
    }
    StatsPaint::wrapped(painter, QRectF(box.left(), legendY + bodyLine() + 10, box.width(), 200), splitFootnote, Theme::font(11), Theme::textFaint.in(*this));
}

void ManualMergesCard::paintContent(QPainter& painter, const QRectF& content)
{
    const std::optional<QString> note =
        m_merges.total == 0 ? std::nullopt : std::optional(qs(StatsFormat::counted(m_merges.total, "merge")));
    StatsPaint::cardTitle(painter, content, QStringLiteral("Merged by people"), note, *this);
    double y = content.top() + StatsPaint::titleHeight + 16;
    m_rowRects.clear();
    if (m_merges.total == 0) {
        StatsPaint::text(painter, QRectF(content.left(), y, content.width(), bodyLine()), QStringLiteral("Every merge in this range was the factory's own."), body(),
                         Theme::textMuted.in(*this));
        return;
    }
    if (m_narrow) {
        paintReasons(painter, QRectF(content.left(), y, content.width(), reasonsHeight()));
        paintSplit(painter, QRectF(content.left(), y + reasonsHeight() + 18, content.width(), splitHeight(content.width())));
    } else {
        const double half = (content.width() - 18) / 2;
        paintReasons(painter, QRectF(content.left(), y, half, reasonsHeight()));
        paintSplit(painter, QRectF(content.left() + half + 18, y, half, splitHeight(half)));
    }
    y += blocksHeight(content.width());
    if (recentCount() == 0)
        return;
    y += 16;
    StatsPaint::text(painter, QRectF(content.left(), y, content.width(), headingLine()), QStringLiteral("Recent"), Theme::font(12, QFont::DemiBold),
                     Theme::textMuted.in(*this));
    y += headingLine() + 4;
    for (std::size_t index = 0; index < recentCount(); ++index) {
        const Wire::StatsManualMergeRow& row = m_merges.recent[index];
        if (index > 0) {
            painter.fillRect(QRectF(content.left(), y, content.width(), 1), Theme::stroke.in(*this));
            y += 1;
        }
        m_rowRects.emplace_back(QRectF(content.left(), y, content.width(), topRowHeight()), row.task);
        const QRectF line(content.left(), y + 8, content.width(), bodyLine());
        StatsPaint::text(painter, QRectF(line.left(), line.top(), 70, line.height()), qs(row.task), digits(12), Theme::textMuted.in(*this));
        double right = line.right();
        const bool changed = row.changes > 0;
        const QString outcome = changed ? qs(StatsFormat::counted(row.changes, "change")) : QStringLiteral("as is");
        const double outcomeWidth = std::max(70.0, StatsPaint::textWidth(outcome, body()));
        StatsPaint::text(painter, QRectF(right - outcomeWidth, line.top(), outcomeWidth, line.height()), outcome, body(),
                         (changed ? Theme::accent : Theme::State::merged).in(*this), Qt::AlignRight | Qt::AlignVCenter);
        right -= outcomeWidth + 10;
        const double left = line.left() + 80;
        if (row.by)
            right -= StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), QStringLiteral("by ") + qs(*row.by), body(),
                                      Theme::textFaint.in(*this), Qt::AlignRight | Qt::AlignVCenter) + 10;
        right -= StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), qs(StatsTexts::manualReason(row.reason, row.level)), body(),
                                  Theme::textMuted.in(*this), Qt::AlignRight | Qt::AlignVCenter) + 18;
        StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), qs(row.title), body(), Theme::text.in(*this));
        y += topRowHeight();
    }
}

QString ManualMergesCard::tooltipAt(const QPointF& point) const
{
    const auto task = taskAt(point);
    return task ? QStringLiteral("Open ") + qs(*task) : QString();
}

void ManualMergesCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (const auto task = taskAt(event->position()); task && open)
        open(*task);
    StatsCard::mouseReleaseEvent(event);
}
