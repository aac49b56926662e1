#include <TarvoZezuzoz/Platform/Icons.h>

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QPixmapCache>
#include <QPointer>
#include <QString>
#include <QSvgRenderer>

#include <map>
#include <string_view>

namespace Icons {

QString resourcePath(const Symbol& symbol)
{
    QString path = QStringLiteral(":/icons/");
    path += QString::fromUtf8(symbol.file.data(), qsizetype(symbol.file.size()));
    return path;
}

namespace {

// Each file parsed once: a symbol drawn in a colour or at a size not drawn before parsed its file
// again, and a page's first paint spent a millisecond reading the symbols it shows. The renderers
// belong to the application and go with it.
QSvgRenderer& renderer(const Symbol& symbol)
{
    static std::map<std::string_view, QPointer<QSvgRenderer>> parsed;
    QPointer<QSvgRenderer>& kept = parsed[symbol.file];
    if (!kept)
        kept = new QSvgRenderer(resourcePath(symbol), qApp);
    return *kept;
}

QPixmap drawnPixmap(const Symbol& symbol, const QColor& color, int side, qreal devicePixelRatio)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer& parsed = renderer(symbol);
    if (parsed.isValid()) {
        QPainter painter(&image);
        parsed.render(&painter, QRectF(0, 0, side, side));
        // The set's symbols are drawn in one dark grey: keep their shape, take the wanted colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace

void load(const Symbol& symbol)
{
    renderer(symbol);
}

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

namespace {

// Draws the symbol in the colour's member for the application palette's scheme at the time it is
// asked, at the scale asked; a disabled one as the style fades it.
class ThemedIconEngine final : public QIconEngine {
public:
    ThemedIconEngine(const Symbol& symbol, const ThemeColor& color, double pixelSize) : m_symbol(symbol), m_color(color), m_pixelSize(pixelSize) {}

    QIconEngine* clone() const override { return new ThemedIconEngine(m_symbol, m_color, m_pixelSize); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = qRound(m_pixelSize);
        return QSize(side, side).boundedTo(size);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override { return scaledPixmap(size, mode, state, 1); }
    QPixmap scaledPixmap(const QSize&, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        QPixmap drawn = Icons::pixmap(m_symbol, m_color.in(schemeOf(QApplication::palette())), m_pixelSize, scale);
        if (mode != QIcon::Disabled)
            return drawn;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(QIcon::Disabled, drawn, &option);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap drawn = scaledPixmap(rect.size(), mode, state, painter->device()->devicePixelRatioF());
        const QSizeF side = drawn.deviceIndependentSize();
        painter->drawPixmap(QPointF(rect.x() + (rect.width() - side.width()) / 2, rect.y() + (rect.height() - side.height()) / 2), drawn);
    }

private:
    Symbol m_symbol;
    ThemeColor m_color;
    double m_pixelSize;
};

} // namespace

QIcon icon(const Symbol& symbol, const ThemeColor& color, double pixelSize)
{
    return QIcon(new ThemedIconEngine(symbol, color, pixelSize));
}

} // namespace Icons
