#include <TarvoZezuzoz/Views/Statistics/TopTasksCard.h>

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Statistics/StatsFormat.h>
#include <TarvoZezuzoz/Models/Statistics/StatsTexts.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Statistics/StatsCardParts.h>

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

using StatsPaint::qs;
using namespace statscardsparts;

namespace {

struct StateMark {
    Symbol symbol;
    const char* label;
};

StateMark stateMark(TaskState state)
{
    using namespace SymbolLiterals;
    switch (state) {
    case TaskState::drafting: return {"pencil.line"_symbol, "Drafting"};
    case TaskState::planning: return {"list.bullet.indent"_symbol, "Planning"};
    case TaskState::awaitingApproval: return {"hand.raised"_symbol, "Awaiting approval"};
    case TaskState::backlog: return {"tray.full"_symbol, "Backlog"};
    case TaskState::building: return {"hammer"_symbol, "Building"};
    case TaskState::reviewing: return {"eye"_symbol, "Reviewing"};
    case TaskState::merged: return {"arrow.triangle.merge"_symbol, "Merged"};
    case TaskState::cancelled: return {"xmark.circle"_symbol, "Cancelled"};
    case TaskState::closed: return {"checkmark.circle"_symbol, "Closed"};
    }
    return {"hammer"_symbol, "Building"};
}

} // namespace

TopTasksCard::TopTasksCard(QWidget* parent) : StatsCard(parent)
{
    setObjectName(QStringLiteral("stats.topTasks"));
}

void TopTasksCard::bind(std::vector<Wire::StatsTaskRow> rows)
{
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    reshape();
}

double TopTasksCard::contentHeight(double) const
{
    double height = StatsPaint::titleHeight + 10;
    if (m_rows.empty())
        return height + bodyLine();
    return height + double(m_rows.size()) * topRowHeight() + double(m_rows.size() - 1);
}

void TopTasksCard::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::cardTitle(painter, content, QStringLiteral("Most touched tasks"), QStringLiteral("where people stepped in most"), *this);
    double y = content.top() + StatsPaint::titleHeight + 10;
    m_rowRects.clear();
    m_costRects.clear();
    if (m_rows.empty()) {
        StatsPaint::text(painter, QRectF(content.left(), y, content.width(), bodyLine()), QStringLiteral("Nothing needed a person in this range."), body(),
                         Theme::textMuted.in(*this));
        return;
    }
    for (const Wire::StatsTaskRow& row : m_rows) {
        if (row.task != m_rows.front().task) {
            hairline(painter, content.left(), content.right(), y, *this);
            y += 1;
        }
        const QRectF line(content.left(), y + 8, content.width(), bodyLine());
        m_rowRects.emplace_back(QRectF(content.left(), y, content.width(), topRowHeight()), row.task);
        const TaskState state = LiveAdapter::state(row.state);
        const StateMark mark = stateMark(state);
        painter.drawPixmap(QPointF(line.left() + 2.5, line.center().y() - 5.5), Icons::pixmap(mark.symbol, Theme::State::of(state).in(*this), 11, devicePixelRatioF()));
        double left = line.left() + 16 + 10;
        left += StatsPaint::text(painter, QRectF(left, line.top(), 90, line.height()), qs(row.task), digits(12), Theme::textMuted.in(*this)) + 10;
        double right = line.right();
        const double count = std::max(24.0, StatsPaint::textWidth(QString::number(row.touchpoints), digits(cardRowText, QFont::DemiBold)));
        StatsPaint::text(painter, QRectF(right - count, line.top(), count, line.height()), QString::number(row.touchpoints), digits(cardRowText, QFont::DemiBold),
                         Theme::text.in(*this), Qt::AlignRight | Qt::AlignVCenter);
        right -= count + 10;
        if (row.costUsd) {
            const double figure = StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), qs(StatsFormat::dollars(*row.costUsd)),
                                                   digits(12), Theme::textFaint.in(*this), Qt::AlignRight | Qt::AlignVCenter);
            m_costRects.emplace_back(right - figure, line.top(), figure, line.height());
            right -= figure + 10;
        }
        const QString touches = qs(StatsTexts::touchSummary(row));
        if (!touches.isEmpty())
            right -= StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), touches, Theme::font(12), Theme::textMuted.in(*this),
                                      Qt::AlignRight | Qt::AlignVCenter) + 10;
        StatsPaint::text(painter, QRectF(left, line.top(), right - left, line.height()), qs(row.title), body(), Theme::text.in(*this));
        y += topRowHeight();
    }
}

QString TopTasksCard::tooltipAt(const QPointF& point) const
{
    for (const QRectF& cost : m_costRects)
        if (cost.contains(point))
            return QStringLiteral("What its sessions spent (Claude Code's estimate)");
    for (const auto& [box, task] : m_rowRects) {
        if (!box.contains(point))
            continue;
        if (point.x() < box.left() + 16)
            for (const Wire::StatsTaskRow& row : m_rows)
                if (row.task == task)
                    return QString::fromLatin1(stateMark(LiveAdapter::state(row.state)).label);
        return QStringLiteral("Open ") + qs(task);
    }
    return {};
}

void TopTasksCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (const auto task = taskAt(event->position()); task && open)
        open(*task);
    StatsCard::mouseReleaseEvent(event);
}
