#include <TarvoZezuzoz/Platform/Icons.h>

#include <QPainter>
#include <QSvgRenderer>

namespace Icons {

QString resourcePath(const Symbol& symbol)
{
    QString path = QStringLiteral(":/icons/");
    path += QString::fromUtf8(symbol.file.data(), qsizetype(symbol.file.size()));
    return path;
}

QPixmap pixmap(const Symbol& symbol, const QColor& color, double pixelSize, qreal devicePixelRatio)
{
    const int side = qMax(1, qRound(pixelSize * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath(symbol));
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // The set's symbols are drawn in one dark grey: keep their shape, take the wanted colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon icon(const Symbol& symbol, const QColor& color, double pixelSize)
{
    QIcon result;
    for (const qreal ratio : {1.0, 2.0})
        result.addPixmap(pixmap(symbol, color, pixelSize, ratio));
    return result;
}

} // namespace Icons
