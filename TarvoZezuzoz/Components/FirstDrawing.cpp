#include "FirstDrawing.h"

#include <QImage>
#include <QWidget>

namespace FirstDrawing {

void drawAside(QWidget& widget)
{
    // The widget draws all of itself whatever the picture holds of it: one pixel is enough, and
    // no page-sized picture is made and thrown away.
    const qreal ratio = widget.devicePixelRatioF();
    QImage aside(QSize(1, 1) * ratio, QImage::Format_ARGB32_Premultiplied);
    aside.setDevicePixelRatio(ratio);
    widget.render(&aside, QPoint(), QRegion(widget.rect()), QWidget::DrawWindowBackground);
}

} // namespace FirstDrawing
