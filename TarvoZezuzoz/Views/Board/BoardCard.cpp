#include "BoardCard.h"

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

TaskCard::Inputs cardInputs(const AppState& state, const ZezuzozTask& task, const Board::CardRole& role)
{
    return {task, BoardCard::selects(state, task), role.position, role.mergeButton};
}

} // namespace

BoardCard::BoardCard(const AppState& state, const ZezuzozTask& task, Board::CardRole role)
    : m_card(state, cardInputs(state, task, role)), m_cursor(state.navigation().keyboardCursor() == task.id)
{
}

bool BoardCard::selects(const AppState& state, const ZezuzozTask& task)
{
    return state.navigation().showInspector() && state.navigation().selectedTask() == task.id;
}

QRect BoardCard::cardRect(const QRect& row, int index)
{
    return row.adjusted(margin, topMargin(index), -margin, -margin);
}

int BoardCard::rowHeight(int rowWidth, int index) const
{
    return m_card.heightForWidth(rowWidth - 2 * margin) + topMargin(index) + margin;
}

void BoardCard::paint(QPainter& painter, const QRect& row, int index, Scheme scheme) const
{
    const QRect card = cardRect(row, index);
    m_card.paint(painter, card, scheme);
    if (m_cursor)
        cursorRing.paint(painter, card, scheme);
}

QPixmap BoardCard::dragPicture(const AppState& state, const ZezuzozTask& task, Board::CardRole role, int width, Scheme scheme,
                               qreal pixelRatio)
{
    if (!role.drop)
        role.position.reset();
    const TaskCard alone(state, TaskCard::Inputs{task, false, role.position, false});
    const QRect box(0, 0, width, alone.heightForWidth(width));
    QPixmap picture(box.size() * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    alone.paint(painter, box, scheme);
    return picture;
}
