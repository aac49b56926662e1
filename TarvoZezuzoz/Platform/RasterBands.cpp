#include <TarvoZezuzoz/Platform/RasterBands.h>

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace RasterBands {

bool bandsAt(qreal ratio)
{
    return ratio >= 1 && ratio == std::floor(ratio);
}

namespace {

// The lines of the tallest band of `bandDeviceLines` device lines at a whole pixel ratio.
int linesAt(qreal ratio, int bandDeviceLines = deviceLines)
{
    return std::max(1, bandDeviceLines / int(ratio));
}

} // namespace

void drawPixmap(QPainter& painter, QPointF at, const QPixmap& picture)
{
    const qreal ratio = picture.devicePixelRatio();
    if (!bandsAt(ratio))
        return painter.drawPixmap(at, picture);
    const int band = linesAt(ratio) * int(ratio);
    for (int top = 0; top < picture.height(); top += band)
        painter.drawPixmap(at + QPointF(0, top / ratio), picture, QRectF(0, top, picture.width(), std::min(band, picture.height() - top)));
}

void draw(QPainter& painter, const QRect& area, const std::function<void(QPainter&)>& drawing, int bandDeviceLines)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Under a scale, a turn or a shift by part of a pixel, a band's picture would be resampled;
    // such a drawing goes whole.
    const QTransform& transform = painter.transform();
    const bool shiftsWhole = transform.dx() == std::floor(transform.dx()) && transform.dy() == std::floor(transform.dy());
    const bool whole = transform.type() > QTransform::TxTranslate || !shiftsWhole;
    const int bandHeight = linesAt(ratio, bandDeviceLines);
    if (!bandsAt(ratio) || area.height() <= bandHeight || whole) {
        drawing(painter);
        return;
    }
    // A drawing reaches a little past the rect it is given, as a style's outlines do.
    constexpr int reach = 2;
    const QRect covered = area.adjusted(-reach, -reach, reach, reach);
    QImage band(QSize(covered.width(), bandHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(ratio);
    for (int top = covered.top(); top <= covered.bottom(); top += bandHeight) {
        const int lines = std::min(bandHeight, covered.bottom() + 1 - top);
        band.fill(Qt::transparent);
        {
            QPainter onBand(&band);
            onBand.translate(-covered.left(), -top);
            drawing(onBand);
        }
        painter.drawImage(QPointF(covered.left(), top), band, QRectF(0, 0, band.width(), lines * ratio));
    }
}

} // namespace RasterBands
