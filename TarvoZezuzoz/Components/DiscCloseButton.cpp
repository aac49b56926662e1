#include "DiscCloseButton.h"

#include <TarvoZezuzoz/Platform/Icons.h>

#include <QPainter>
#include <QPixmap>

using namespace SymbolLiterals;

namespace {

constexpr int side = 24;
constexpr int crossSize = 11;

} // namespace

DiscCloseButton::DiscCloseButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
}

void DiscCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.16F));
    painter.drawEllipse(QRectF(rect()));
    const QPixmap cross = Icons::pixmap("xmark"_symbol, QColor(255, 255, 255, 235), crossSize, devicePixelRatioF());
    const QSizeF drawn = QSizeF(cross.size()) / cross.devicePixelRatio();
    painter.drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), cross);
}
