#include "RiskPolicyPopover.h"

#include "RiskPolicyEditor.h"

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace RiskPolicyPopover {

// Room kept between the popover and the window's edges.
constexpr int edgeRoom = 8;

QWidget* open(AppState& state, QWidget& anchor, Side side)
{
    auto* popover = new QWidget(anchor.window(), Qt::Popup);
    popover->setObjectName(QStringLiteral("riskPolicy.popover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    // The editor scrolls inside a popover no taller than the window.
    auto* scroll = new QScrollArea(popover);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* editor = new RiskPolicyEditor(state);
    scroll->setWidget(editor);
    layout->addWidget(scroll);
    const QPoint corner = anchor.mapToGlobal(QPoint(0, 0));
    const QRect room = anchor.window()->geometry().adjusted(edgeRoom, edgeRoom, -edgeRoom, -edgeRoom);
    const QSize wanted = editor->sizeHint();
    const bool scrolls = !room.isEmpty() && wanted.height() > room.height();
    popover->resize(wanted.width() + (scrolls ? scroll->verticalScrollBar()->sizeHint().width() : 0), scrolls ? room.height() : wanted.height());
    QPoint at = side == Side::below ? QPoint(corner.x() + anchor.width() / 2 - popover->width() / 2, corner.y() + anchor.height())
                                    : QPoint(corner.x() - popover->width() - 6, corner.y());
    if (!room.isEmpty()) {
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - popover->width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - popover->height())));
    }
    popover->move(at);
    HeadlessAnchor::follow(*popover, anchor);
    popover->show();
    return popover;
}

} // namespace RiskPolicyPopover
