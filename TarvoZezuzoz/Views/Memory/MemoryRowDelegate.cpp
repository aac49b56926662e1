#include "MemoryRowDelegate.h"

#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

using Kind = MemoryPiece::Kind;

void drawElided(QPainter& painter, const QRectF& rect, const QString& text, Qt::TextElideMode mode = Qt::ElideRight)
{
    painter.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, painter.fontMetrics().elidedText(text, mode, int(rect.width())));
}

} // namespace

MemoryRowDelegate::MemoryRowDelegate(const Clock& clock, EditorMaker makeEditor, QObject* parent)
    : QStyledItemDelegate(parent), m_clock(clock), m_makeEditor(std::move(makeEditor))
{
}

bool MemoryRowDelegate::setWidth(int width)
{
    if (width <= 0 || width == m_width)
        return false;
    m_width = width;
    return true;
}

std::optional<MemoryPiece> MemoryRowDelegate::pieceAt(const MemoryLine& line, const QRect& rect, QPoint point) const
{
    const MemoryRowLayout laid(line, rect, m_clock.wallNow());
    for (const MemoryPiece& piece : laid.pieces())
        if ((piece.kind == Kind::action || piece.kind == Kind::task) && piece.rect.contains(point))
            return piece;
    return std::nullopt;
}

void MemoryRowDelegate::setHovered(const QModelIndex& index, std::optional<QRectF> piece)
{
    m_hoveredRow = piece ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_hoveredPiece = piece;
}

void MemoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const MemoryLine* line = MemoryRows::lineAt(index);
    if (!line)
        return;
    const Scheme scheme = option.widget ? schemeOf(*option.widget) : schemeOf(option.palette);
    const MemoryRowLayout laid(*line, option.rect, m_clock.wallNow());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(option.rect);
    QPainterPath card;
    card.addRoundedRect(laid.cardOutline(), MemoryRowLayout::cornerRadius, MemoryRowLayout::cornerRadius);
    painter->fillPath(card, Theme::card.in(scheme));
    if (line->highlighted) {
        QColor fill = Theme::accent.in(scheme);
        fill.setAlphaF(0.1f);
        painter->fillPath(card, fill);
    }
    if (option.state.testFlag(QStyle::State_Selected))
        painter->fillPath(card, Theme::fillSelected.in(scheme));
    painter->setPen(QPen(Theme::stroke.in(scheme), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(card);
    if (const std::optional<QLineF> divider = laid.divider()) {
        painter->setPen(QPen(Theme::border.in(scheme), 1));
        painter->drawLine(*divider);
    }
    const bool hoveredRow = m_hoveredPiece && m_hoveredRow == index;
    const qreal ratio = painter->device()->devicePixelRatioF();
    for (const MemoryPiece& piece : laid.pieces())
        paintPiece(*painter, piece, *line, hoveredRow && piece.rect == *m_hoveredPiece, scheme, ratio);
    painter->restore();
}

void MemoryRowDelegate::paintPiece(QPainter& painter, const MemoryPiece& piece, const MemoryLine& line, bool hovered, Scheme scheme,
                                   qreal ratio) const
{
    switch (piece.kind) {
    case Kind::chip:
        paintCapsule(painter, piece.chip, piece.rect.topLeft(), scheme, ratio);
        return;
    case Kind::tag:
        painter.setFont(MemoryRowLayout::smallFont());
        painter.setPen(Theme::textMuted.in(scheme));
        painter.drawText(piece.rect, Qt::AlignVCenter | Qt::AlignLeft, piece.text);
        return;
    case Kind::action:
        if (hovered) {
            QPainterPath back;
            back.addRoundedRect(piece.rect, 5, 5);
            painter.fillPath(back, Theme::fill.in(scheme));
        }
        painter.setFont(MemoryRowLayout::actionFont());
        painter.setPen(Theme::accent.in(scheme));
        painter.drawText(piece.rect, Qt::AlignCenter, piece.text);
        return;
    case Kind::text:
        painter.setFont(MemoryRowLayout::textFont());
        painter.setPen((line.memory().status == Wire::MemoryStatus::archived ? Theme::textMuted : Theme::text).in(scheme));
        painter.drawText(piece.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, piece.text);
        return;
    case Kind::task: {
        QFont font = MemoryRowLayout::smallFont();
        font.setUnderline(hovered);
        painter.setFont(font);
        painter.setPen(Theme::accent.in(scheme));
        drawElided(painter, piece.rect, piece.text, Qt::ElideMiddle);
        return;
    }
    case Kind::provenance:
        painter.setFont(MemoryRowLayout::smallFont());
        painter.setPen(Theme::textFaint.in(scheme));
        drawElided(painter, piece.rect, piece.text);
        return;
    }
}

QSize MemoryRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const MemoryLine* line = MemoryRows::lineAt(index);
    return line ? QSize(m_width, MemoryRowLayout::height(*line, m_width)) : QSize();
}

QWidget* MemoryRowDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const MemoryLine* line = MemoryRows::lineAt(index);
    return line && line->editing ? m_makeEditor(parent, line->key()) : nullptr;
}

// The editor keeps what is typed in it as its list's draft: the model never writes into it, nor it
// into the model.
void MemoryRowDelegate::setEditorData(QWidget*, const QModelIndex&) const {}
void MemoryRowDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void MemoryRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (const MemoryLine* line = MemoryRows::lineAt(index))
        editor->setGeometry(MemoryRowLayout(*line, option.rect, m_clock.wallNow()).editorRoom());
}

bool MemoryRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const MemoryLine* line = MemoryRows::lineAt(index);
    if (!line || !event || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const std::optional<MemoryPiece> piece = pieceAt(*line, option.rect, event->pos());
    if (!piece || piece->kind != Kind::task) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), QStringLiteral("Open ") + piece->text, view);
    return true;
}

// The editor answers its own keys and keeps its draft when it loses focus: the item view's habit of
// closing an editor on Escape, Tab or a focus change does not apply to it.
bool MemoryRowDelegate::eventFilter(QObject* watched, QEvent* event)
{
    return QObject::eventFilter(watched, event);
}
