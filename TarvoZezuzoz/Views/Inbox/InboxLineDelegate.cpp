#include "InboxLineDelegate.h"

#include "InboxRows.h"

#include <TarvoZezuzoz/Components/CursorRing.h>
#include <TarvoZezuzoz/Models/Inbox/InboxScreen.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int lineInset = 12;
constexpr int badgeSize = 28;
constexpr int avatarSize = 20;
constexpr int whenWidth = 28;
constexpr int buttonHeight = 26;
constexpr int keyCapWidth = 17;

void paintSymbol(QPainter& painter, std::string_view name, const QColor& color, const QRectF& box, double size)
{
    const std::optional<Symbol> symbol = Icons::find(name);
    if (!symbol)
        return;
    const QPixmap pixmap = Icons::pixmap(*symbol, color, size, painter.device() ? painter.device()->devicePixelRatioF() : 1);
    painter.drawPixmap(QRectF(box.center().x() - size / 2, box.center().y() - size / 2, size, size), pixmap, pixmap.rect());
}

void paintAvatar(QPainter& painter, const Agent& agent, QRectF face, Scheme scheme)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeColor::of(agent.color).in(scheme));
    painter.drawEllipse(face);
    painter.setPen(Qt::white);
    painter.setFont(Theme::font(face.height() * 0.42, QFont::DemiBold));
    painter.drawText(face, Qt::AlignCenter, QString::fromStdString(agent.initials()));
}

QFont inboxPresenceFont()
{
    return Theme::font(10.5, QFont::DemiBold);
}

// Who else is looking at the task, as the shared presence tag draws it: a small avatar and the
// first name on a capsule in the person's colour, and a phone while they look on mobile.
int inboxPresenceWidth(const Agent& person)
{
    const int name = QFontMetrics(inboxPresenceFont()).horizontalAdvance(QString::fromStdString(person.firstName()));
    return 2 + 13 + 4 + name + (person.mobile ? 3 + 9 : 0) + 7;
}

void paintInboxPresence(QPainter& painter, const Agent& person, QRectF tag, Scheme scheme)
{
    QPainterPath capsule;
    capsule.addRoundedRect(tag, tag.height() / 2, tag.height() / 2);
    painter.fillPath(capsule, ThemeColor::of(person.color).in(scheme));
    const QRectF face(tag.left() + 2, tag.center().y() - 6.5, 13, 13);
    paintAvatar(painter, person, face, scheme);
    painter.setPen(QPen(QColor(255, 255, 255, 180), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(face);
    const QFont nameFont = inboxPresenceFont();
    const QString name = QString::fromStdString(person.firstName());
    const double nameLeft = face.right() + 4;
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(nameLeft, tag.top(), QFontMetrics(nameFont).horizontalAdvance(name) + 1, tag.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    if (person.mobile)
        paintSymbol(painter, "iphone", Qt::white, QRectF(tag.right() - 7 - 9, tag.top(), 9, tag.height()), 9);
}

// A slice of a group's card between its first and last rows holds no corner: its fill and its two
// sides are the strips that the rounded rectangle's fill and one-pixel outline cover there, filled
// without rasterising the curve on every middle row.
void paintStraightSlice(QPainter& painter, const QRect& card, Scheme scheme)
{
    painter.fillRect(QRectF(card.left() + 0.5, card.top(), card.width() - 1, card.height()), Theme::cardBG.in(scheme));
    const QColor side = Theme::stroke.in(scheme);
    painter.fillRect(QRect(card.left(), card.top(), 1, card.height()), side);
    painter.fillRect(QRect(card.right(), card.top(), 1, card.height()), side);
}

} // namespace

ThemeColor inboxKindColor(InboxItem::Kind kind)
{
    switch (kind) {
    case InboxItem::Kind::mention:
        return Theme::mention;
    case InboxItem::Kind::approval:
        return Theme::State::awaitingApproval;
    case InboxItem::Kind::question:
        return Theme::State::planning;
    case InboxItem::Kind::failing:
        return Theme::State::cancelled;
    case InboxItem::Kind::review:
        return Theme::State::reviewing;
    }
    return Theme::textMuted;
}

InboxLineDelegate::InboxLineDelegate(AppState& state, QObject* parent) : QStyledItemDelegate(parent), m_state(state) {}

QRect InboxLineDelegate::column(const QRect& line)
{
    const int width = std::min(line.width() - 2 * sidePadding, columnMaximum - 2 * sidePadding);
    return QRect(line.left() + sidePadding, line.top(), std::max(width, 0), line.height());
}

QSize InboxLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto& rows = static_cast<const InboxRows&>(*index.model());
    const InboxLine& shown = rows.line(index.row());
    if (shown.item)
        return {option.rect.width(), rowHeight};
    return {option.rect.width(), headerHeight + (shown.top ? 0 : groupGap)};
}

bool InboxLineDelegate::hinted(const InboxLine& shown) const
{
    return shown.item && m_state.navigation().keyboardCursor() == shown.item->taskID;
}

QRect InboxLineDelegate::actionButton(const QRect& line, const InboxLine& shown) const
{
    const QRect card = column(line);
    const QString label = QString::fromUtf8(InboxScreen::look(shown.kind).actionLabel.data(), qsizetype(InboxScreen::look(shown.kind).actionLabel.size()));
    const QFont font = Theme::font(12, InboxScreen::look(shown.kind).strongAction ? QFont::DemiBold : QFont::Medium);
    const int width = QFontMetrics(font).horizontalAdvance(label) + 20 + (hinted(shown) ? 5 + keyCapWidth : 0);
    const int right = card.right() - lineInset - whenWidth - lineInset;
    return QRect(right - width + 1, card.center().y() - buttonHeight / 2 + 1, width, buttonHeight);
}

void InboxLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto& rows = static_cast<const InboxRows&>(*index.model());
    const InboxLine& shown = rows.line(index.row());
    const Scheme scheme = option.widget ? schemeOf(*option.widget) : schemeOf(option.palette);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (shown.item)
        paintRow(*painter, option.rect, shown, scheme, m_cuts.begin(index, option.rect));
    else
        paintHeader(*painter, option.rect, shown, scheme);
    painter->restore();
}

void InboxLineDelegate::paintHeader(QPainter& painter, const QRect& line, const InboxLine& shown, Scheme scheme) const
{
    const InboxScreen::KindLook& look = InboxScreen::look(shown.kind);
    QRect box = column(line);
    box.setTop(box.bottom() - headerHeight + 1);
    box.setBottom(box.bottom() - 10);
    paintSymbol(painter, look.symbol, inboxKindColor(shown.kind).in(scheme), QRectF(box.left(), box.top(), 12, box.height()), 11);
    const QFont titleFont = Theme::font(13, QFont::DemiBold);
    const QString title = QString::fromUtf8(look.groupTitle.data(), qsizetype(look.groupTitle.size()));
    painter.setFont(titleFont);
    painter.setPen(Theme::text.in(scheme));
    const QRect titleBox(box.left() + 19, box.top(), QFontMetrics(titleFont).horizontalAdvance(title) + 2, box.height());
    painter.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft, title);
    painter.setFont(Theme::font(12));
    painter.setPen(Theme::textFaint.in(scheme));
    painter.drawText(QRect(titleBox.right() + 7, box.top(), 60, box.height()), Qt::AlignVCenter | Qt::AlignLeft, QString::number(shown.groupSize));
}

bool InboxLineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event && view && event->type() == QEvent::ToolTip && m_cuts.showWhole(*event, *view, index, option.rect))
        return true;
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void InboxLineDelegate::paintRow(QPainter& painter, const QRect& line, const InboxLine& shown, Scheme scheme, CutTexts::Row& cuts) const
{
    const InboxItem& item = *shown.item;
    const QRect card = column(line);
    paintCardSlice(painter, card, shown, scheme);
    const QRectF badge = paintBadge(painter, card, item.kind, scheme);
    const ZezuzozTask* task = m_state.taskSource().task(item.taskID);
    const QRect action = actionButton(line, shown);
    const int right = paintPeople(painter, card, action.left() - lineInset, item, task, scheme);
    paintTexts(painter, card, int(badge.right()) + lineInset, right, item, task, scheme, cuts);
    paintAction(painter, action, shown, scheme);
    painter.setFont(Theme::font(11.5));
    painter.setPen(Theme::textFaint.in(scheme));
    painter.drawText(QRect(card.right() - lineInset - whenWidth + 1, card.top(), whenWidth, card.height()), Qt::AlignVCenter | Qt::AlignRight,
                     QString::fromStdString(item.when));
}

// The row's slice of its group's card, marked when it has the keyboard cursor or the inspector,
// and the hairline under it.
void InboxLineDelegate::paintCardSlice(QPainter& painter, const QRect& card, const InboxLine& shown, Scheme scheme) const
{
    const InboxItem& item = *shown.item;
    // One card per group: each row draws its slice of the rounded rectangle.
    QRectF outline = QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!shown.first)
        outline.setTop(outline.top() - 20);
    if (!shown.last)
        outline.setBottom(outline.bottom() + 20);
    painter.save();
    painter.setClipRect(card);
    if (shown.first || shown.last) {
        painter.setPen(QPen(Theme::stroke.in(scheme), 1));
        painter.setBrush(Theme::cardBG.in(scheme));
        painter.drawRoundedRect(outline, 12, 12);
    } else {
        paintStraightSlice(painter, card, scheme);
    }
    const bool cursor = m_state.navigation().keyboardCursor() == item.taskID;
    if (cursor || (m_state.navigation().showInspector() && m_state.navigation().selectedTask() == item.taskID)) {
        QPainterPath inside;
        inside.addRoundedRect(outline.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(inside, Theme::fillSubtle.in(scheme));
    }
    if (cursor)
        CursorRing{8, 2}.paint(painter, card, scheme);
    painter.restore();
    // The hairline between rows as the strip a one-pixel square-capped line covers: filling it
    // costs far less than stroking a line through the antialiased path on every row.
    if (!shown.last)
        painter.fillRect(QRectF(card.left() + 51.5, card.bottom(), card.right() - card.left() - 51, 1), Theme::stroke.in(scheme));
}

// The kind's symbol on its washed round badge at the row's leading edge; returns where it went.
QRectF InboxLineDelegate::paintBadge(QPainter& painter, const QRect& card, InboxItem::Kind kind, Scheme scheme) const
{
    const ThemeColor tint = inboxKindColor(kind);
    const QRectF badge(card.left() + lineInset, card.center().y() - badgeSize / 2.0 + 0.5, badgeSize, badgeSize);
    QColor wash = tint.in(scheme);
    wash.setAlphaF(0.13f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawEllipse(badge);
    paintSymbol(painter, InboxScreen::look(kind).symbol, tint.in(scheme), badge, 12);
    return badge;
}

// Who is looking at the task and who it concerns, right to left from `right`; returns the edge
// the texts end at.
int InboxLineDelegate::paintPeople(QPainter& painter, const QRect& card, int right, const InboxItem& item, const ZezuzozTask* task, Scheme scheme) const
{
    if (task && !task->viewers.empty()) {
        const Agent& looking = task->viewers.front();
        const int width = inboxPresenceWidth(looking);
        paintInboxPresence(painter, looking, QRectF(right - width, card.center().y() - 8.5, width, 18), scheme);
        right -= width + lineInset;
    }
    const Agent me = m_state.taskSource().me();
    if (m_mineOnly) {
        if (task && task->agent) {
            paintAvatar(painter, *task->agent, QRectF(right - avatarSize, card.center().y() - avatarSize / 2.0 + 0.5, avatarSize, avatarSize), scheme);
            right -= avatarSize + lineInset;
        }
        return right;
    }
    const QString who = isSameMember(item.assignee, me) ? QStringLiteral("You") : QString::fromStdString(item.assignee.firstName());
    painter.setFont(Theme::font(12));
    painter.setPen(Theme::textMuted.in(scheme));
    painter.drawText(QRect(right - 34, card.top(), 34, card.height()), Qt::AlignVCenter | Qt::AlignLeft, who);
    right -= 34 + 6;
    paintAvatar(painter, item.assignee, QRectF(right - avatarSize, card.center().y() - avatarSize / 2.0 + 0.5, avatarSize, avatarSize), scheme);
    right -= avatarSize;
    if (task && task->agent) {
        paintAvatar(painter, *task->agent, QRectF(right - avatarSize * 0.6, card.center().y() + 1, avatarSize * 0.6, avatarSize * 0.6), scheme);
    }
    return right - lineInset;
}

// The task's title over its goal, id and the item's message, between `textLeft` and `right`.
void InboxLineDelegate::paintTexts(QPainter& painter, const QRect& card, int textLeft, int right, const InboxItem& item, const ZezuzozTask* task, Scheme scheme,
                                   CutTexts::Row& cuts) const
{
    const int textWidth = right - textLeft;
    const QFont titleFont = Theme::font(13, QFont::Medium);
    painter.setFont(titleFont);
    painter.setPen(Theme::text.in(scheme));
    const QString title = task ? QString::fromStdString(task->title) : QString::fromStdString(item.taskID);
    const QRect titleBox(textLeft, card.top() + 8, std::max(textWidth, 0), 17);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, cuts.fitted(titleBox, titleFont, title));

    const int subTop = card.top() + 27;
    int x = textLeft;
    const Goal goal = ZezuzozData::goal(m_state.liveData(), task ? task->goalID : std::string());
    painter.setPen(Qt::NoPen);
    painter.setBrush(task ? ThemeColor::of(goal.color).in(scheme) : Theme::textMuted.in(scheme));
    painter.drawEllipse(QRectF(x, subTop + 5.5, 6, 6));
    x += 12;
    const QFont subFont = Theme::font(12);
    const QFontMetrics sub(subFont);
    painter.setFont(subFont);
    painter.setPen(Theme::textMuted.in(scheme));
    const QString goalName = QString::fromStdString(task ? task->goalName : goal.name);
    painter.drawText(QRect(x, subTop, textWidth, 17), Qt::AlignLeft | Qt::AlignVCenter, goalName);
    x += sub.horizontalAdvance(goalName) + 6;
    const QFont idFont = Theme::monospacedFont(11);
    const QString id = QString::fromStdString(item.taskID);
    painter.setFont(idFont);
    painter.setPen(Theme::textFaint.in(scheme));
    painter.drawText(QRect(x, subTop, textWidth, 17), Qt::AlignLeft | Qt::AlignVCenter, id);
    x += QFontMetrics(idFont).horizontalAdvance(id) + 6;
    painter.setFont(subFont);
    painter.drawText(QRect(x, subTop, 10, 17), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("\u00B7"));
    x += sub.horizontalAdvance(QString::fromUtf8("\u00B7")) + 6;
    painter.setPen(Theme::textMuted.in(scheme));
    const QRect messageBox(x, subTop, std::max(right - x, 0), 17);
    painter.drawText(messageBox, Qt::AlignLeft | Qt::AlignVCenter, cuts.fitted(messageBox, subFont, QString::fromStdString(item.message)));
}

// The kind's action button, with its key cap while the keyboard hint shows on this row.
void InboxLineDelegate::paintAction(QPainter& painter, const QRect& action, const InboxLine& shown, Scheme scheme) const
{
    painter.setPen(QPen(Theme::stroke.in(scheme), 1));
    painter.setBrush(Theme::fill.in(scheme));
    painter.drawRoundedRect(QRectF(action).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const InboxScreen::KindLook& look = InboxScreen::look(shown.item->kind);
    const QFont actionFont = Theme::font(12, look.strongAction ? QFont::DemiBold : QFont::Medium);
    painter.setFont(actionFont);
    painter.setPen(Theme::text.in(scheme));
    const QString label = QString::fromUtf8(look.actionLabel.data(), qsizetype(look.actionLabel.size()));
    painter.drawText(QRect(action.left() + 10, action.top(), QFontMetrics(actionFont).horizontalAdvance(label) + 1, action.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, label);
    if (!hinted(shown))
        return;
    const QRectF cap(action.right() - 9 - keyCapWidth, action.center().y() - 7, keyCapWidth, 15);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::stroke.in(scheme), 1));
    painter.drawRoundedRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.setFont(Theme::font(10, QFont::DemiBold));
    painter.setPen(Theme::textMuted.in(scheme));
    painter.drawText(cap, Qt::AlignCenter, QStringLiteral("A"));
}
