#include <TarvoZezuzoz/Platform/Icons.h>

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QString>
#include <QSvgRenderer>

namespace Icons {

QString resourcePath(const Symbol& symbol)
{
    QString path = QStringLiteral(":/icons/");
    path += QString::fromUtf8(symbol.file.data(), qsizetype(symbol.file.size()));
    return path;
}

namespace {

QPixmap drawnPixmap(const Symbol& symbol, const QColor& color, int side, qreal devicePixelRatio)
{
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

} // namespace

// Rows and badges draw the same few symbols on every paint: each is drawn from its file once and
// kept in the application's pixmap cache, which lets go of the least used when it fills up.
QPixmap pixmap(const Symbol& symbol, const QColor& color, double pixelSize, qreal devicePixelRatio)
{
    const int side = qMax(1, qRound(pixelSize * devicePixelRatio));
    const QString key = QStringLiteral("tarvo-symbol|") + resourcePath(symbol) + QLatin1Char('|') + QString::number(color.rgba(), 16) +
                        QLatin1Char('|') + QString::number(side) + QLatin1Char('|') + QString::number(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    cached = drawnPixmap(symbol, color, side, devicePixelRatio);
    QPixmapCache::insert(key, cached);
    return cached;
}

QIcon icon(const Symbol& symbol, const QColor& color, double pixelSize)
{
    QIcon result;
    for (const qreal ratio : {1.0, 2.0})
        result.addPixmap(pixmap(symbol, color, pixelSize, ratio));
    return result;
}

} // namespace Icons
