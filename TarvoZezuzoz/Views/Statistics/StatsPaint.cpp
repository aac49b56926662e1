#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetricsF>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSizeF>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace StatsPaint {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

double textWidth(const QString& line, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(line);
}

// One line is measured once and drawn at its baseline: laying it out as a box of text would shape
// it twice more, and the dashboard draws thousands of such lines.
double text(QPainter& painter, const QRectF& box, const QString& line, const QFont& font, const QColor& color, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    QString shown = line;
    double width = metrics.horizontalAdvance(line);
    if (width > box.width()) {
        shown = metrics.elidedText(line, Qt::ElideRight, box.width());
        width = metrics.horizontalAdvance(shown);
    }
    double left = box.left();
    if (alignment & Qt::AlignRight)
        left = box.right() - width;
    else if (alignment & Qt::AlignHCenter)
        left = box.left() + (box.width() - width) / 2;
    double top = box.top();
    if (alignment & Qt::AlignVCenter)
        top += (box.height() - metrics.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        top = box.bottom() - metrics.height();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(left, top + metrics.ascent()), shown);
    return width;
}

// Cards ask the height of the same sentences at the same widths each time the dashboard is laid
// out again; the answers are kept, and let go of all at once when they grow many.
double wrappedHeight(const QString& words, const QFont& font, double width)
{
    static QHash<QString, double> measured;
    const double shownWidth = std::max(width, 1.0);
    const QString key = font.key() + QChar(0x1F) + QString::number(shownWidth) + QChar(0x1F) + words;
    if (const auto found = measured.constFind(key); found != measured.constEnd())
        return *found;
    if (measured.size() > 512)
        measured.clear();
    const double height = QFontMetricsF(font).boundingRect(QRectF(0, 0, shownWidth, 1e6), Qt::TextWordWrap, words).height();
    measured.insert(key, height);
    return height;
}

double wrapped(QPainter& painter, const QRectF& box, const QString& words, const QFont& font, const QColor& color)
{
    painter.setFont(font);
    painter.setPen(color);
    QRectF used;
    painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, words, &used);
    return used.height();
}

void capsule(QPainter& painter, const QRectF& box, const QColor& color)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    QPainterPath path;
    const double radius = std::min(box.height(), box.width()) / 2;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, color);
}

void bar(QPainter& painter, const QRectF& box, double fraction, const QColor& fill, const QColor& track)
{
    capsule(painter, box, track);
    capsule(painter, QRectF(box.left(), box.top(), std::max(box.width() * fraction, 4.0), box.height()), fill);
}

void cardTitle(QPainter& painter, const QRectF& row, const QString& title, const std::optional<QString>& note, const QWidget& widget)
{
    const QRectF line(row.left(), row.top(), row.width(), titleHeight);
    double noteWidth = 0;
    if (note)
        noteWidth = text(painter, line, *note, Theme::font(11.5), Theme::textFaint.in(widget), Qt::AlignRight | Qt::AlignVCenter) + 8;
    text(painter, line.adjusted(0, 0, -noteWidth, 0), title, Theme::font(14, QFont::DemiBold), Theme::text.in(widget));
}

} // namespace StatsPaint

StatsCard::StatsCard(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMouseTracking(true);
}

int StatsCard::heightForWidth(int width) const
{
    if (m_heightAtWidth && m_heightAtWidth->first == width)
        return m_heightAtWidth->second;
    const int height = int(std::ceil(contentHeight(width - 2 * StatsPaint::cardPadding) + 2 * StatsPaint::cardPadding));
    m_heightAtWidth = std::pair(width, height);
    return height;
}

QSize StatsCard::sizeHint() const
{
    return {480, heightForWidth(480)};
}

QSize StatsCard::minimumSizeHint() const
{
    return {240, heightForWidth(std::max(width(), 240))};
}

QRectF StatsCard::contentRect() const
{
    const double padding = StatsPaint::cardPadding;
    return QRectF(rect()).adjusted(padding, padding, -padding, -padding);
}

QString StatsCard::tooltipAt(const QPointF&) const
{
    return {};
}

void StatsCard::reshape()
{
    m_heightAtWidth.reset();
    m_frame = QPixmap();
    updateGeometry();
    update();
}

void StatsCard::repaintContent()
{
    m_frame = QPixmap();
    update();
}

namespace statspaintparts {

QPixmap blank(const QSize& size, qreal ratio)
{
    QPixmap pixmap((QSizeF(size) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

bool fits(const QPixmap& pixmap, const QSize& size, qreal ratio)
{
    return !pixmap.isNull() && pixmap.devicePixelRatio() == ratio && pixmap.deviceIndependentSize() == QSizeF(size);
}

} // namespace statspaintparts

// The rounded surface stays the same while the content changes, and stroking its antialiased edge
// costs more than copying it.
const QPixmap& StatsCard::surface()
{
    const qreal ratio = devicePixelRatioF();
    if (statspaintparts::fits(m_surface, size(), ratio))
        return m_surface;
    m_surface = statspaintparts::blank(size(), ratio);
    QPainter painter(&m_surface);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCardSurface(painter, QRectF(rect()), *this, StatsPaint::cardRadius, Theme::cardBG, Theme::stroke);
    return m_surface;
}

void StatsCard::paintFrame()
{
    m_frame = statspaintparts::blank(size(), devicePixelRatioF());
    QPainter painter(&m_frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, surface());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    paintContent(painter, contentRect());
}

void StatsCard::paintEvent(QPaintEvent*)
{
    if (!statspaintparts::fits(m_frame, size(), devicePixelRatioF()))
        paintFrame();
    QPainter(this).drawPixmap(0, 0, m_frame);
}

void StatsCard::changeEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::LocaleChange ||
        type == QEvent::EnabledChange) {
        m_surface = QPixmap();
        repaintContent();
    }
    QWidget::changeEvent(event);
}

// A hidden card lets go of its frame, so that screens left behind hold no pictures of themselves.
void StatsCard::hideEvent(QHideEvent* event)
{
    m_frame = QPixmap();
    m_surface = QPixmap();
    QWidget::hideEvent(event);
}

bool StatsCard::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tooltipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}
