#include <TarvoZezuzoz/Platform/TarvoIcon.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

namespace TarvoIcon {

namespace {

QRectF square()
{
    return {double(inset), double(inset), double(side - 2 * inset), double(side - 2 * inset)};
}

QPainterPath squareShape()
{
    QPainterPath path;
    path.addRoundedRect(square(), cornerRadius, cornerRadius);
    return path;
}

// A black shadow of 30 % opacity, blurred over about 20 px and offset 10 px down, under the square.
void paintShadow(QPainter& painter)
{
    constexpr int steps = 10;
    for (int step = steps; step >= 1; --step) {
        const double spread = 20.0 * step / steps;
        QPainterPath layer;
        layer.addRoundedRect(square().adjusted(-spread, -spread + 10, spread, spread + 10), cornerRadius + spread,
                             cornerRadius + spread);
        painter.fillPath(layer, QColor(0, 0, 0, int(0.3 * 255 / steps)));
    }
}

QImage blankCanvas()
{
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

} // namespace

QImage dockImage(const QImage& image)
{
    QImage canvas = blankCanvas();
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paintShadow(painter);
    painter.fillPath(squareShape(), Qt::white);
    painter.setClipPath(squareShape());
    const QSizeF scaled = QSizeF(image.size()).scaled(square().size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(square().center().x() - scaled.width() / 2, square().center().y() - scaled.height() / 2,
                        scaled.width(), scaled.height());
    painter.drawImage(target, image);
    return canvas;
}

// The mark drawn once: a white robot head on the accent colour.
static QImage appMark()
{
    QImage mark(side, side, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Theme::accent.in(Scheme::light));
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    // A robot head in white: the face every agent of the app wears.
    const double d = side;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(0.2 * d, 0.33 * d, 0.6 * d, 0.46 * d), 0.15 * d, 0.15 * d);
    painter.drawRoundedRect(QRectF(0.47 * d, 0.19 * d, 0.06 * d, 0.16 * d), 0.03 * d, 0.03 * d);
    painter.drawEllipse(QRectF(0.43 * d, 0.10 * d, 0.14 * d, 0.14 * d));
    painter.setBrush(Theme::accent.in(Scheme::light));
    painter.drawRoundedRect(QRectF(0.33 * d, 0.445 * d, 0.1 * d, 0.15 * d), 0.05 * d, 0.05 * d);
    painter.drawRoundedRect(QRectF(0.57 * d, 0.445 * d, 0.1 * d, 0.15 * d), 0.05 * d, 0.05 * d);
    painter.end();
    return dockImage(mark);
}

QImage dockImage()
{
    static const QImage image = appMark();
    return image;
}

} // namespace TarvoIcon
