#include "TaskRowPainter.h"

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/CursorRing.h>
#include <TarvoZezuzoz/Components/FittedText.h>
#include <TarvoZezuzoz/Components/Layout/WidthCap.h>
#include <TarvoZezuzoz/Components/Task/EffortChip.h>
#include <TarvoZezuzoz/Components/Task/ScheduleBadge.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Components/Task/TaskProgressFooter.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <array>

using namespace SymbolLiterals;

namespace {

constexpr int idWidth = 66;
// A longer id widens its own row's column up to this before it is cut.
constexpr int widestID = 120;
constexpr int goalWidth = 140;
constexpr int updatedWidth = 30;
constexpr int minimumGap = 16;
constexpr double avatarSize = 18;
constexpr int peopleSpacing = 6;
constexpr int headerSpacing = 8;
constexpr int badgeSpacing = 6;

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

void hairline(QPainter& painter, int left, int right, int y, Scheme scheme)
{
    painter.fillRect(QRect(left, y, right - left + 1, 1), Theme::border.in(scheme));
}

// Draws the characters rows show most in the font, off screen: the font is found and its glyphs
// are kept for the paints to come.
void drawSample(const QFont& font, qreal devicePixelRatio)
{
    static const QString sample = QStringLiteral("ZEZ-0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ ()%/:.,'");
    QImage scratch(QSize(640, 24) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(devicePixelRatio);
    scratch.fill(Qt::transparent);
    QPainter painter(&scratch);
    painter.setFont(font);
    painter.drawText(QPointF(0, 18), sample);
}

// `text` as it fits `box`, kept whole for the pointer when the row keeps its cut texts.
QString fitted(const TaskRowPainter::Look& look, const QRect& box, const QFont& font, const QString& text)
{
    return look.cuts ? look.cuts->fitted(box, font, text) : FittedText::shown(font, text, box.width());
}

} // namespace

TaskRowPainter::TaskRowPainter()
    : m_idFont(Theme::monospacedFont(11.5)), m_titleFont(Theme::uiFont()), m_goalFont(Theme::font(12)),
      m_digitsFont(Theme::monospacedFont(11.5)), m_headerNameFont(Theme::font(12.5, QFont::Medium)), m_headerCountFont(Theme::monospacedFont(12))
{
}

std::vector<std::function<void()>> TaskRowPainter::preparations(Scheme scheme, qreal devicePixelRatio, const Agent& someone) const
{
    std::vector<std::function<void()>> steps;
    for (const QFont& font : {m_titleFont, m_idFont, m_goalFont, m_digitsFont, m_headerNameFont, m_headerCountFont})
        steps.emplace_back([font, devicePixelRatio] { drawSample(font, devicePixelRatio); });
    steps.emplace_back([scheme, devicePixelRatio] {
        TaskPaint::symbol("chevron.down"_symbol, Theme::textMuted.in(scheme), 9, devicePixelRatio);
        TaskPaint::symbol("chevron.right"_symbol, Theme::textMuted.in(scheme), 9, devicePixelRatio);
        for (const TaskState state : allTaskStates)
            TaskPaint::symbol(stateLook(state).symbol, Theme::State::of(state).in(scheme), 11, devicePixelRatio);
    });
    steps.emplace_back([someone, scheme, devicePixelRatio] { TaskPaint::avatarPair(someone, std::nullopt, avatarSize, scheme, devicePixelRatio); });
    return steps;
}

void TaskRowPainter::paintHeader(QPainter& painter, const QRect& rect, const Header& header, Scheme scheme, qreal devicePixelRatio)
{
    painter.fillRect(rect, Theme::columnBG.in(scheme));
    hairline(painter, rect.left(), rect.right(), rect.top(), scheme);
    hairline(painter, rect.left(), rect.right(), rect.bottom(), scheme);
    const StateLook look = stateLook(header.state);
    const int middle = rect.center().y();
    int x = rect.left() + padding;
    const Symbol chevron = header.folded ? "chevron.right"_symbol : "chevron.down"_symbol;
    painter.drawPixmap(QPointF(x + 0.5, middle - 4.5), TaskPaint::symbol(chevron, Theme::textMuted.in(scheme), 9, devicePixelRatio));
    x += 10 + headerSpacing;
    painter.drawPixmap(QPointF(x, middle - 5.5), TaskPaint::symbol(look.symbol, Theme::State::of(header.state).in(scheme), 11, devicePixelRatio));
    x += 11 + headerSpacing;
    painter.setFont(m_headerNameFont);
    painter.setPen(Theme::text.in(scheme));
    const int nameWidth = QFontMetrics(m_headerNameFont).horizontalAdvance(look.label);
    painter.drawText(QRect(x, rect.top(), nameWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, look.label);
    x += nameWidth + headerSpacing;
    painter.setFont(m_headerCountFont);
    painter.setPen(Theme::textFaint.in(scheme));
    painter.drawText(QRect(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(header.count));
}

std::optional<QRectF> TaskRowPainter::paintRow(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const TaskProgressFooter& footer,
                                               const Look& look)
{
    paintMarks(painter, rect, task, look);
    const int right = paintTrailing(painter, rect, task, footer, progressWidth(painter, rect, task, footer, look), look);
    return paintLeading(painter, rect, right - minimumGap, task, look);
}

// The progress column widened into what the leading columns leave at their natural widths.
int TaskRowPainter::progressWidth(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const TaskProgressFooter& footer,
                                  const Look& look)
{
    const TaskListRules::Columns& columns = look.columns;
    const int trailing = padding + updatedWidth + columnSpacing + columns.people + columnSpacing + columns.progress + columnSpacing +
                         (columns.goal ? goalWidth + columnSpacing : 0);
    const int spare = rect.width() - trailing - minimumGap - leadingWidth(painter, rect, task, look);
    return TaskListRules::progressWidth(columns.progress, footer.naturalWidth(look.now), spare);
}

// How wide the id, title, badges and effort chip are drawn when nothing cuts them, padding included.
int TaskRowPainter::leadingWidth(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const Look& look)
{
    int width = padding + idColumnWidth(task) + columnSpacing + qCeil(QFontMetricsF(m_titleFont).horizontalAdvance(qText(task.title)));
    if (const int badges = paintBadges(painter, 0, rect, task, look, true); badges > 0)
        width += columnSpacing + badges;
    if (task.effort)
        width += columnSpacing + qCeil(effortFrame(*task.effort, look.columns.effortCap, std::nullopt, rect, 0).width());
    return width;
}

int TaskRowPainter::idColumnWidth(const ZezuzozTask& task) const
{
    return std::clamp(qCeil(QFontMetricsF(m_idFont).horizontalAdvance(qText(task.id))), idWidth, widestID);
}

// The fixed columns from the trailing edge: age, people, progress and, when shown, the goal. Returns
// where the room left for the leading columns ends.
int TaskRowPainter::paintTrailing(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const TaskProgressFooter& footer,
                                  int progressWidth, const Look& look)
{
    const TaskListRules::Columns& columns = look.columns;
    const int top = rect.top();
    const int height = rect.height();
    int right = rect.right() - padding + 1;
    painter.setFont(m_digitsFont);
    painter.setPen(Theme::textFaint.in(look.scheme));
    painter.drawText(QRect(right - updatedWidth, top, updatedWidth, height), Qt::AlignRight | Qt::AlignVCenter, qText(task.updated));
    right -= updatedWidth + columnSpacing;
    paintPeople(painter, QRect(right - columns.people, top, columns.people, height), task, look);
    right -= columns.people + columnSpacing;
    const int footerHeight = footer.heightForWidth(progressWidth);
    const QRect footerBox(right - progressWidth, top + (height - footerHeight) / 2, progressWidth, footerHeight);
    footer.paint(painter, footerBox, look.scheme, look.now);
    if (look.cuts && footer.naturalWidth(look.now) > progressWidth)
        look.cuts->keep(footerBox, footer.text(look.now));
    right -= progressWidth + columnSpacing;
    if (columns.goal) {
        painter.setFont(m_goalFont);
        painter.setPen(Theme::textMuted.in(look.scheme));
        painter.drawText(QRect(right - goalWidth, top, goalWidth, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                         fitted(look, QRect(right - goalWidth, top, goalWidth, height), m_goalFont, qText(task.goalName)));
        right -= goalWidth + columnSpacing;
    }
    return right;
}

// The id, then the title at its own width, then the badges at theirs and the effort chip. The badges
// are never squeezed and the effort ranks above the title, so the title is cut first.
std::optional<QRectF> TaskRowPainter::paintLeading(QPainter& painter, const QRect& rect, int right, const ZezuzozTask& task, const Look& look)
{
    const int top = rect.top();
    const int height = rect.height();
    int x = rect.left() + padding;
    painter.setFont(m_idFont);
    painter.setPen(Theme::textFaint.in(look.scheme));
    const QString id = qText(task.id);
    const int idColumn = idColumnWidth(task);
    painter.drawText(QRect(x, top, idColumn, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                     fitted(look, QRect(x, top, idColumn, height), m_idFont, id));
    x += idColumn + columnSpacing;

    const int badgesWidth = paintBadges(painter, 0, rect, task, look, true);
    const int room = std::max(0, right - x - (badgesWidth > 0 ? badgesWidth + columnSpacing : 0));
    int effortWidth = 0;
    if (task.effort)
        effortWidth = qCeil(effortFrame(*task.effort, look.columns.effortCap, room, rect, 0).width());
    const int titleRoom = std::max(0, room - (effortWidth > 0 ? effortWidth + columnSpacing : 0));
    const int titleWidth = std::min(titleRoom, qCeil(QFontMetricsF(m_titleFont).horizontalAdvance(qText(task.title))));
    paintTitle(painter, QRect(x, top, titleWidth, height), task, look);
    x += titleWidth + columnSpacing;
    if (badgesWidth > 0)
        x = paintBadges(painter, x, rect, task, look, false) + columnSpacing;
    if (effortWidth <= 0)
        return std::nullopt;
    const QRectF chip = effortFrame(*task.effort, look.columns.effortCap, effortWidth, rect, x);
    EffortChip(qText(*task.effort)).paint(painter, chip, look.scheme);
    return chip;
}

// A cancelled task's title is muted and struck through.
void TaskRowPainter::paintTitle(QPainter& painter, const QRect& box, const ZezuzozTask& task, const Look& look)
{
    const bool cancelled = task.state == TaskState::cancelled;
    const QFontMetrics metrics(m_titleFont);
    painter.setFont(m_titleFont);
    painter.setPen((cancelled ? Theme::textMuted : Theme::text).in(look.scheme));
    const QString title = fitted(look, box, m_titleFont, qText(task.title));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, title);
    if (cancelled && !title.isEmpty())
        painter.fillRect(QRect(box.left(), box.center().y() + 1, std::min(box.width(), metrics.horizontalAdvance(title)), 1),
                         Theme::textFaint.in(look.scheme));
}

void TaskRowPainter::paintMarks(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const Look& look)
{
    if (look.selected) {
        painter.fillRect(rect, Theme::fillSelected.in(look.scheme));
        painter.fillRect(QRect(rect.left(), rect.top(), 2, rect.height()), Theme::State::of(task.state).in(look.scheme));
    }
    hairline(painter, rect.left() + padding, rect.right(), rect.bottom(), look.scheme);
    if (look.cursor)
        CursorRing{4, 2}.paint(painter, rect, look.scheme);
}

int TaskRowPainter::paintCapsule(QPainter& painter, int x, const QRect& rect, const CapsuleStyle& style, const Look& look, bool measureOnly)
{
    const QFont font = Theme::font(style.textSize, style.textWeight);
    const QFontMetricsF metrics(font);
    double content = metrics.horizontalAdvance(style.text);
    if (style.symbol)
        content += style.symbolSize + style.spacing;
    const int width = qCeil(content + 2 * style.padding);
    if (measureOnly)
        return x + width;
    const QColor ink = style.color.in(look.scheme);
    QColor fill = ink;
    fill.setAlphaF(float(style.fillOpacity));
    const QRectF box(x, rect.center().y() - style.height / 2 + 0.5, width, style.height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, fill);
    double at = box.left() + style.padding;
    if (style.symbol) {
        painter.drawPixmap(QPointF(at, box.center().y() - style.symbolSize / 2),
                           TaskPaint::symbol(*style.symbol, ink, style.symbolSize, look.devicePixelRatio));
        at += style.symbolSize + style.spacing;
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(at, box.top(), box.right() - at, box.height()), Qt::AlignLeft | Qt::AlignVCenter, style.text);
    painter.restore();
    return x + width;
}

// Measuring gives the badges' whole width; painting gives where the last one ends.
int TaskRowPainter::paintBadges(QPainter& painter, int x, const QRect& rect, const ZezuzozTask& task, const Look& look, bool measureOnly)
{
    const TaskListRules::Badges badges = TaskListRules::badges(task, look.now);
    int end = x;
    if (badges.waiting != TaskListRules::Badges::Waiting::none) {
        const CapsuleStyle style = badges.waiting == TaskListRules::Badges::Waiting::hand ? needsHandBadgeStyle() : needsYouBadgeStyle();
        end = paintCapsule(painter, end, rect, style, look, measureOnly);
    }
    if (badges.startsAt) {
        if (end > x)
            end += badgeSpacing;
        const QString text = ScheduleBadge::text(*badges.startsAt, look.now);
        const int width = qCeil(ScheduleBadge::size(text).width());
        if (!measureOnly)
            ScheduleBadge::paint(painter, QPointF(end, rect.center().y() + 0.5 - ScheduleBadge::height / 2), text, look.scheme);
        end += width;
    }
    return measureOnly ? end - x : end;
}

QRectF TaskRowPainter::effortFrame(const std::string& effort, int cap, std::optional<int> room, const QRect& rect, int x)
{
    const EffortChip chip(qText(effort));
    const std::array<WidthCap::Child, 1> children{[&chip](SizeProposal proposal) { return chip.sizeThatFits(proposal); }};
    const WidthCap widthCap(cap);
    SizeProposal proposal;
    if (room)
        proposal.width = *room;
    const QSizeF size = widthCap.sizeThatFits(proposal, children);
    const double width = room ? std::min<double>(size.width(), *room) : size.width();
    QRectF frame = widthCap.placeSubviews(QRectF(x, rect.top() + 0.5, width, rect.height()), children).value_or(QRectF());
    frame.setWidth(std::min(frame.width(), width));
    return frame;
}

// The owner with the agent and, in the wide form, the owner's label and the first person looking at
// the task, all as the app's own components draw them.
void TaskRowPainter::paintPeople(QPainter& painter, const QRect& box, const ZezuzozTask& task, const Look& look)
{
    const QPixmap pair = TaskPaint::avatarPair(task.owner, task.agent, avatarSize, look.scheme, look.devicePixelRatio);
    const QSizeF pairSize = pair.deviceIndependentSize();
    painter.drawPixmap(QPointF(box.left(), box.center().y() + 0.5 - pairSize.height() / 2), pair);
    if (!look.columns.peopleDetails)
        return;
    int x = box.left() + qCeil(pairSize.width()) + peopleSpacing;
    const QString owner = qText(TaskListRules::ownerLabel(task.owner, look.me));
    const int ownerWidth = std::min(qCeil(QFontMetricsF(m_goalFont).horizontalAdvance(owner)), std::max(0, box.right() + 1 - x));
    painter.setFont(m_goalFont);
    painter.setPen(Theme::textMuted.in(look.scheme));
    painter.drawText(QRect(x, box.top(), ownerWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                     fitted(look, QRect(x, box.top(), ownerWidth, box.height()), m_goalFont, owner));
    x += ownerWidth + peopleSpacing;
    if (task.viewers.empty() || x >= box.right())
        return;
    const QPixmap tag = TaskPaint::presenceTag(task.viewers.front(), look.scheme, look.devicePixelRatio);
    const QSizeF tagSize = tag.deviceIndependentSize();
    painter.save();
    painter.setClipRect(QRect(x, box.top(), box.right() + 1 - x, box.height()));
    painter.drawPixmap(QPointF(x, box.center().y() + 0.5 - tagSize.height() / 2), tag);
    painter.restore();
}
