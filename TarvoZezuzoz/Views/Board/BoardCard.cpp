#include "BoardCard.h"

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int cardPadding = 12;
constexpr double cardRadius = 9;

QFont titleFont()
{
    return Theme::font(13, QFont::Medium);
}

QRect titleBox(const QRect& card)
{
    return card.adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
}

int titleHeight(const QString& title, int width)
{
    return QFontMetrics(titleFont()).boundingRect(QRect(0, 0, std::max(width, 1), 100'000), Qt::TextWordWrap, title).height();
}

} // namespace

BoardCard BoardCard::of(const AppState& state, const ZezuzozTask& task, Board::CardRole role)
{
    BoardCard card{task, role};
    card.selected = state.showInspector() && state.selectedTask() == task.id;
    card.cursor = state.keyboardCursor() == task.id;
    return card;
}

QRect BoardCard::cardRect(const QRect& row)
{
    return row.adjusted(margin, margin, -margin, -margin);
}

int BoardCard::rowHeight(int rowWidth) const
{
    const int textWidth = rowWidth - 2 * margin - 2 * cardPadding;
    return titleHeight(QString::fromStdString(task.title), textWidth) + 2 * cardPadding + 2 * margin;
}

void BoardCard::paint(QPainter& painter, const QRect& row, Scheme scheme) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(cardRect(row)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, cardRadius, cardRadius);
    painter.fillPath(shape, Theme::cardBG.in(scheme));
    const bool marked = selected || hovered;
    painter.setPen(QPen(marked ? Theme::State::of(task.state).in(scheme) : Theme::stroke.in(scheme), selected ? 1.5 : 1));
    painter.drawPath(shape);
    painter.setFont(titleFont());
    painter.setPen(Theme::text.in(scheme));
    painter.drawText(titleBox(cardRect(row)), Qt::TextWordWrap, QString::fromStdString(task.title));
    if (cursor) {
        QPainterPath ring;
        ring.addRoundedRect(card.adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset), ringRadius, ringRadius);
        painter.setPen(QPen(Theme::accent.in(scheme), 2));
        painter.drawPath(ring);
    }
    painter.restore();
}
