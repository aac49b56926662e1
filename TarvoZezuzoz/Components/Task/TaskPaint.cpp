#include <TarvoZezuzoz/Components/Task/TaskPaint.h>

#include <TarvoZezuzoz/Components/Avatar/AvatarPair.h>
#include <TarvoZezuzoz/Components/PresenceTag.h>
#include <TarvoZezuzoz/Components/Text/OneLineText.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <memory>

namespace TaskPaint {

namespace {

QString colorKey(const QColor& color)
{
    return QString::number(color.rgba(), 16);
}

QString agentKey(const Agent& agent)
{
    QString key = QString::fromStdString(agent.name);
    key += QLatin1Char('|');
    key += colorKey(ThemeColor::of(agent.color).light.toQColor());
    key += agent.isHuman ? QLatin1Char('h') : QLatin1Char('a');
    key += agent.mobile ? QLatin1Char('m') : QLatin1Char('-');
    return key;
}

QPixmap clearPicture(const QSize& size, qreal ratio)
{
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}

// Draws the widget once, in the scheme's palette on a clear background, and keeps the picture.
template <class Make>
QPixmap keptWidgetPicture(const QString& key, Scheme scheme, qreal ratio, Make make)
{
    QPixmap kept;
    if (QPixmapCache::find(key, &kept))
        return kept;
    const auto made = make();
    QWidget& widget = *made;
    widget.setPalette(Theme::palette(scheme));
    widget.ensurePolished();
    widget.resize(widget.sizeHint());
    QPixmap picture = clearPicture(widget.size(), ratio);
    widget.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

qreal pixelRatio(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

QPixmap symbol(const Symbol& symbol, const QColor& color, double size, qreal ratio)
{
    QString key = QStringLiteral("task-symbol|");
    key += QString::fromUtf8(symbol.name.data(), qsizetype(symbol.name.size()));
    key += QLatin1Char('|') + colorKey(color) + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') +
           QString::number(ratio);
    QPixmap kept;
    if (QPixmapCache::find(key, &kept))
        return kept;
    kept = Icons::pixmap(symbol, color, size, ratio);
    QPixmapCache::insert(key, kept);
    return kept;
}

void drawSymbol(QPainter& painter, const Symbol& which, const QColor& color, double size, QPointF origin,
                double rowHeight)
{
    painter.drawPixmap(QPointF(origin.x(), origin.y() + (rowHeight - size) / 2),
                       symbol(which, color, size, pixelRatio(painter)));
}

double chipWidth(const Chip& chip)
{
    double width = OneLineText::advance(chip.font, chip.text) + 2 * chip.padding;
    if (chip.symbol)
        width += chip.symbolSize + (chip.text.isEmpty() ? 0 : chip.spacing);
    return width;
}

void paintChip(QPainter& painter, QPointF topLeft, const Chip& chip)
{
    const QRectF box(topLeft, QSizeF(chipWidth(chip), chip.height));
    const double radius = chip.radius.value_or(chip.height / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, chip.fill);
    double x = box.left() + chip.padding;
    if (chip.symbol) {
        drawSymbol(painter, *chip.symbol, chip.ink, chip.symbolSize, QPointF(x, box.top()), box.height());
        x += chip.symbolSize + chip.spacing;
    }
    painter.setFont(chip.font);
    painter.setPen(chip.ink);
    OneLineText::draw(painter, QRectF(x, box.top(), box.right() - x, box.height()), chip.text);
}

QColor faded(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

void paintSpinner(QPainter& painter, const QRectF& box, const QColor& color, std::chrono::system_clock::time_point now)
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const int startAngle = -int((sinceEpoch % 1000) * 360 / 1000) * 16;
    const double side = qMin(box.width(), box.height());
    const double line = qMax(1.5, side / 7);
    const QRectF ring(box.center().x() - side / 2 + line / 2, box.center().y() - side / 2 + line / 2, side - line,
                      side - line);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(faded(color, 0.25), line));
    painter.drawEllipse(ring);
    painter.setPen(QPen(color, line, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, startAngle, 100 * 16);
    painter.restore();
}

QPixmap avatarPair(const Agent& owner, const std::optional<Agent>& agent, double size, Scheme scheme, qreal ratio)
{
    QString key = QStringLiteral("task-avatars|") + agentKey(owner) + QLatin1Char('|') +
                  (agent ? agentKey(*agent) : QString()) + QLatin1Char('|') + QString::number(size) +
                  QLatin1Char('|') + QLatin1String(scheme == Scheme::dark ? "dark" : "light") + QLatin1Char('|') +
                  QString::number(ratio);
    QPixmap kept;
    if (QPixmapCache::find(key, &kept))
        return kept;
    // Drawn without making the pair: a board's first paint draws a picture for each pair it shows.
    QPixmap picture = clearPicture(AvatarPair::sizeFor(size, agent.has_value()), ratio);
    QPainter painter(&picture);
    AvatarPair::draw(painter, owner, agent, size, scheme);
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

QPixmap presenceTag(const Agent& person, Scheme scheme, qreal ratio)
{
    QString key = QStringLiteral("task-presence|") + agentKey(person) + QLatin1Char('|') +
                  QLatin1String(scheme == Scheme::dark ? "dark" : "light") + QLatin1Char('|') + QString::number(ratio);
    return keptWidgetPicture(key, scheme, ratio, [&] { return std::make_unique<PresenceTag>(person); });
}

} // namespace TaskPaint
