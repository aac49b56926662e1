#include "RiskPolicyPopover.h"

#include "RiskPolicyEditor.h"

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QScreen>
#include <QVBoxLayout>

namespace RiskPolicyPopover {

QWidget* open(AppState& state, QWidget& anchor, Side side)
{
    auto* popover = new QWidget(anchor.window(), Qt::Popup);
    popover->setObjectName(QStringLiteral("riskPolicy.popover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RiskPolicyEditor(state, popover));
    popover->adjustSize();
    const QPoint corner = anchor.mapToGlobal(QPoint(0, 0));
    QPoint at = side == Side::below ? QPoint(corner.x() + anchor.width() / 2 - popover->width() / 2, corner.y() + anchor.height())
                                    : QPoint(corner.x() - popover->width() - 6, corner.y());
    if (const QScreen* screen = anchor.screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - popover->width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - popover->height())));
    }
    popover->move(at);
    HeadlessAnchor::follow(*popover, anchor);
    popover->show();
    return popover;
}

} // namespace RiskPolicyPopover
