#include "TaskRowPainter.h"

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

constexpr int idWidth = 66;
constexpr int goalWidth = 140;
constexpr int updatedWidth = 30;
constexpr int minimumGap = 16;
constexpr int effortHeight = 17;
constexpr double avatarSize = 18;
constexpr int peopleSpacing = 6;
constexpr int headerSpacing = 8;

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

QFont monospaced(double pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qRound(pixelSize));
    return font;
}

void hairline(QPainter& painter, int left, int right, int y, Scheme scheme)
{
    painter.fillRect(QRect(left, y, right - left + 1, 1), Theme::border.in(scheme));
}

} // namespace

TaskRowPainter::TaskRowPainter()
    : m_idFont(monospaced(11.5)), m_titleFont(Theme::uiFont()), m_goalFont(Theme::font(12)), m_smallFont(Theme::font(11.5)),
      m_digitsFont(monospaced(11.5)), m_headerNameFont(Theme::font(12.5, QFont::Medium)), m_headerCountFont(monospaced(12)),
      m_badgeFont(Theme::font(10.5, QFont::DemiBold)), m_effortFont(Theme::font(11, QFont::Medium)),
      m_avatarFont(Theme::font(0.42 * avatarSize, QFont::DemiBold))
{
}

const QPixmap& TaskRowPainter::symbol(const Symbol& name, const QColor& color, double size, qreal devicePixelRatio)
{
    QString key = QString::fromUtf8(name.name.data(), qsizetype(name.name.size()));
    key += QLatin1Char('|');
    key += QString::number(color.rgba(), 16);
    key += QLatin1Char('|');
    key += QString::number(size);
    key += QLatin1Char('|');
    key += QString::number(devicePixelRatio);
    auto found = m_symbols.find(key);
    if (found == m_symbols.end())
        found = m_symbols.insert(key, Icons::pixmap(name, color, size, devicePixelRatio));
    return *found;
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
    painter.drawPixmap(QPointF(x + 0.5, middle - 4.5), symbol(chevron, Theme::textMuted.in(scheme), 9, devicePixelRatio));
    x += 10 + headerSpacing;
    painter.drawPixmap(QPointF(x, middle - 5.5), symbol(look.symbol, Theme::State::of(header.state).in(scheme), 11, devicePixelRatio));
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

// The fixed columns are laid from the trailing edge; the title takes what the id, the badges, the
// effort and the gap leave, and the effort is cut before the title is.
void TaskRowPainter::paintRow(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const Look& look)
{
    paintMarks(painter, rect, task, look);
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
    paintProgress(painter, QRect(right - columns.progress, top, columns.progress, height), task, look);
    right -= columns.progress + columnSpacing;
    if (columns.goal) {
        painter.setFont(m_goalFont);
        painter.setPen(Theme::textMuted.in(look.scheme));
        const QString goal = QFontMetrics(m_goalFont).elidedText(qText(task.goalName), Qt::ElideRight, goalWidth);
        painter.drawText(QRect(right - goalWidth, top, goalWidth, height), Qt::AlignLeft | Qt::AlignVCenter, goal);
        right -= goalWidth + columnSpacing;
    }
    right -= minimumGap;

    int x = rect.left() + padding;
    painter.setFont(m_idFont);
    painter.setPen(Theme::textFaint.in(look.scheme));
    painter.drawText(QRect(x, top, idWidth, height), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(m_idFont).elidedText(qText(task.id), Qt::ElideRight, idWidth));
    x += idWidth + columnSpacing;

    const int badgesWidth = paintBadges(painter, 0, rect, task, look, true);
    const int room = std::max(0, right - x - (badgesWidth > 0 ? badgesWidth + columnSpacing : 0));
    int effortWidth = 0;
    if (task.effort)
        effortWidth = std::min({paintEffort(painter, 0, columns.effortCap, rect, *task.effort, look, true), columns.effortCap, room});
    const int titleWidth = std::max(0, room - (effortWidth > 0 ? effortWidth + columnSpacing : 0));

    const bool cancelled = task.state == TaskState::cancelled;
    painter.setFont(m_titleFont);
    painter.setPen((cancelled ? Theme::textMuted : Theme::text).in(look.scheme));
    const QFontMetrics titleMetrics(m_titleFont);
    const QString title = titleMetrics.elidedText(qText(task.title), Qt::ElideRight, titleWidth);
    painter.drawText(QRect(x, top, titleWidth, height), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (cancelled && !title.isEmpty()) {
        const int strike = rect.center().y() + 1;
        painter.fillRect(QRect(x, strike, std::min(titleWidth, titleMetrics.horizontalAdvance(title)), 1), Theme::textFaint.in(look.scheme));
    }
    x += titleWidth + columnSpacing;
    if (badgesWidth > 0)
        x = paintBadges(painter, x, rect, task, look, false) + columnSpacing;
    if (effortWidth > 0)
        paintEffort(painter, x, effortWidth, rect, *task.effort, look, false);
}

void TaskRowPainter::paintMarks(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const Look& look)
{
    if (look.selected) {
        painter.fillRect(rect, Theme::fillSelected.in(look.scheme));
        painter.fillRect(QRect(rect.left(), rect.top(), 2, rect.height()), Theme::State::of(task.state).in(look.scheme));
    }
    hairline(painter, rect.left() + padding, rect.right(), rect.bottom(), look.scheme);
    if (look.cursor) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::accent.in(look.scheme), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect).adjusted(3, 3, -3, -3), 4, 4);
        painter.restore();
    }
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
        return width;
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
                           symbol(*style.symbol, ink, style.symbolSize, look.devicePixelRatio));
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
    if (badges.waiting == TaskListRules::Badges::Waiting::none)
        return measureOnly ? 0 : x;
    const CapsuleStyle style = badges.waiting == TaskListRules::Badges::Waiting::hand ? needsHandBadgeStyle() : needsYouBadgeStyle();
    return paintCapsule(painter, x, rect, style, look, measureOnly);
}

int TaskRowPainter::paintEffort(QPainter& painter, int x, int cap, const QRect& rect, const std::string& effort, const Look& look, bool measureOnly)
{
    constexpr double symbolSize = 10;
    constexpr double chipPadding = 6;
    constexpr double spacing = 4;
    const QFontMetrics metrics(m_effortFont);
    const QString name = qText(effort);
    const int natural = qCeil(2 * chipPadding + symbolSize + spacing + metrics.horizontalAdvance(name));
    if (measureOnly)
        return natural;
    const int width = std::min(cap, natural);
    const QColor ink = Theme::accent.in(look.scheme);
    QColor fill = ink;
    fill.setAlphaF(0.1f);
    const QRectF box(x, rect.center().y() - effortHeight / 2.0 + 0.5, width, effortHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath chip;
    chip.addRoundedRect(box, 4, 4);
    painter.fillPath(chip, fill);
    painter.drawPixmap(QPointF(box.left() + chipPadding, box.center().y() - symbolSize / 2),
                       symbol("square.stack.3d.up"_symbol, ink, symbolSize, look.devicePixelRatio));
    const double textLeft = box.left() + chipPadding + symbolSize + spacing;
    const int textWidth = std::max(0, qFloor(box.right() - chipPadding - textLeft));
    painter.setFont(m_effortFont);
    painter.setPen(ink);
    painter.drawText(QRectF(textLeft, box.top(), textWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(name, Qt::ElideRight, textWidth));
    painter.restore();
    return x + width;
}

// The compact status of the task: its plan's bar, else the size of its change, else its detail.
void TaskRowPainter::paintProgress(QPainter& painter, const QRect& box, const ZezuzozTask& task, const Look& look)
{
    constexpr int barWidth = 60;
    constexpr int barHeight = 4;
    constexpr int spacing = 8;
    int x = box.left();
    const int middle = box.center().y();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QString trailing;
    if (task.progress) {
        const QRectF track(x, middle - barHeight / 2.0 + 0.5, barWidth, barHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::fillSelected.in(look.scheme));
        painter.drawRoundedRect(track, 2, 2);
        QRectF filled = track;
        filled.setWidth(track.width() * std::clamp(*task.progress, 0.0, 1.0));
        painter.setBrush(Theme::State::of(task.state).in(look.scheme));
        painter.drawRoundedRect(filled, 2, 2);
        x += barWidth + spacing;
    } else if (task.diff) {
        const Symbol mark = task.checksFailing ? "xmark.circle.fill"_symbol : "checkmark.circle.fill"_symbol;
        const ThemeColor markColor = task.checksFailing ? Theme::State::cancelled : Theme::State::merged;
        painter.drawPixmap(QPointF(x, middle - 5.5), symbol(mark, markColor.in(look.scheme), 11, look.devicePixelRatio));
        x += 11 + spacing;
    }
    const QFontMetrics metrics(m_digitsFont);
    int countsWidth = 0;
    QString added;
    QString removed;
    if (!task.progress && task.diff) {
        added = QStringLiteral("+") + QString::number(task.diff->added);
        removed = QChar(0x2212) + QString::number(task.diff->removed);
        countsWidth = metrics.horizontalAdvance(added) + spacing + metrics.horizontalAdvance(removed) + spacing;
    }
    painter.setFont(task.diff && !task.progress ? m_digitsFont : m_smallFont);
    painter.setPen(Theme::textMuted.in(look.scheme));
    const int detailRoom = std::max(0, box.right() + 1 - x - countsWidth);
    const QString detail = QFontMetrics(painter.font()).elidedText(qText(task.detail), Qt::ElideRight, detailRoom);
    const int detailWidth = QFontMetrics(painter.font()).horizontalAdvance(detail);
    painter.drawText(QRect(x, box.top(), detailRoom, box.height()), Qt::AlignLeft | Qt::AlignVCenter, detail);
    if (countsWidth > 0) {
        int at = x + detailWidth + (detailWidth > 0 ? spacing : 0);
        painter.setFont(m_digitsFont);
        painter.setPen(Theme::State::merged.in(look.scheme));
        painter.drawText(QRect(at, box.top(), metrics.horizontalAdvance(added) + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, added);
        at += metrics.horizontalAdvance(added) + spacing;
        painter.setPen(Theme::State::cancelled.in(look.scheme));
        painter.drawText(QRect(at, box.top(), metrics.horizontalAdvance(removed) + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, removed);
    }
    painter.restore();
}

void TaskRowPainter::paintAvatar(QPainter& painter, const QRectF& face, const Agent& agent, Scheme scheme)
{
    QPainterPath shape;
    if (agent.isHuman)
        shape.addRoundedRect(face, face.width() * 0.28, face.width() * 0.28);
    else
        shape.addEllipse(face);
    const QColor color = ThemeColor::of(agent.color).in(scheme);
    painter.fillPath(shape, Theme::cardBG.in(scheme));
    if (agent.isHuman) {
        painter.fillPath(shape, color);
        painter.setPen(Qt::white);
    } else {
        QColor tint = color;
        tint.setAlphaF(0.24f);
        painter.fillPath(shape, tint);
        painter.setPen(color);
    }
    painter.setFont(m_avatarFont);
    painter.drawText(face, Qt::AlignCenter, qText(agent.initials()));
}

// The agent first, the owner over it on a ring of the row's colour; then, in the wide form, the
// owner's label and the first person looking at the task.
void TaskRowPainter::paintPeople(QPainter& painter, const QRect& box, const ZezuzozTask& task, const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = box.center().y() - avatarSize / 2 + 0.5;
    double x = box.left();
    if (task.agent) {
        paintAvatar(painter, QRectF(x + avatarSize * 0.7, top, avatarSize, avatarSize), *task.agent, look.scheme);
        QPainterPath ring;
        const QRectF owner(x, top, avatarSize, avatarSize);
        ring.addRoundedRect(owner.adjusted(-1.5, -1.5, 1.5, 1.5), avatarSize * 0.32, avatarSize * 0.32);
        painter.fillPath(ring, (look.selected ? Theme::fillSelected : Theme::cardBG).in(look.scheme));
    }
    paintAvatar(painter, QRectF(x, top, avatarSize, avatarSize), task.owner, look.scheme);
    x += task.agent ? avatarSize * 1.7 : avatarSize;
    if (look.columns.peopleDetails) {
        x += peopleSpacing;
        painter.setFont(m_goalFont);
        painter.setPen(Theme::textMuted.in(look.scheme));
        const QString owner = qText(TaskListRules::ownerLabel(task.owner, look.me));
        const int ownerWidth = std::min(QFontMetrics(m_goalFont).horizontalAdvance(owner), std::max(0, box.right() - int(x)));
        painter.drawText(QRectF(x, box.top(), ownerWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(m_goalFont).elidedText(owner, Qt::ElideRight, ownerWidth + 1));
        x += ownerWidth + peopleSpacing;
        if (!task.viewers.empty() && x < box.right()) {
            const Agent& viewer = task.viewers.front();
            const QString name = qText(viewer.firstName());
            const QColor ink = ThemeColor::of(viewer.color).in(look.scheme);
            const double width = std::min<double>(box.right() + 1 - x, 4 + 12 + 4 + QFontMetrics(m_badgeFont).horizontalAdvance(name) + 6);
            const QRectF tag(x, box.center().y() - 9 + 0.5, width, 18);
            QColor fill = ink;
            fill.setAlphaF(0.14f);
            QPainterPath capsule;
            capsule.addRoundedRect(tag, 9, 9);
            painter.fillPath(capsule, fill);
            paintAvatar(painter, QRectF(tag.left() + 3, tag.top() + 3, 12, 12), viewer, look.scheme);
            painter.setFont(m_badgeFont);
            painter.setPen(ink);
            painter.drawText(tag.adjusted(19, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
            painter.setFont(m_avatarFont);
        }
    }
    painter.restore();
}
