#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetricsF>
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

double text(QPainter& painter, const QRectF& box, const QString& line, const QFont& font, const QColor& color, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(line, Qt::ElideRight, box.width());
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, int(alignment | Qt::TextSingleLine), shown);
    return metrics.horizontalAdvance(shown);
}

double wrappedHeight(const QString& words, const QFont& font, double width)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), Qt::TextWordWrap, words).height();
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

void title(QPainter& painter, const QRectF& row, const QString& title, const std::optional<QString>& note, const QWidget& widget)
{
    const QRectF line(row.left(), row.top(), row.width(), titleHeight);
    double noteWidth = 0;
    if (note)
        noteWidth = text(painter, line, *note, Theme::font(11.5), Theme::textFaint.in(widget), Qt::AlignRight | Qt::AlignVCenter) + 8;
    text(painter, line.adjusted(0, 0, -noteWidth, 0), title, Theme::font(14, QFont::DemiBold), Theme::text.in(widget));
}

} // namespace StatsPaint

StatsCardView::StatsCardView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMouseTracking(true);
}

int StatsCardView::heightForWidth(int width) const
{
    if (m_heightAtWidth && m_heightAtWidth->first == width)
        return m_heightAtWidth->second;
    const int height = int(std::ceil(contentHeight(width - 2 * StatsPaint::cardPadding) + 2 * StatsPaint::cardPadding));
    m_heightAtWidth = std::pair(width, height);
    return height;
}

QSize StatsCardView::sizeHint() const
{
    return {480, heightForWidth(480)};
}

QSize StatsCardView::minimumSizeHint() const
{
    return {240, heightForWidth(std::max(width(), 240))};
}

QRectF StatsCardView::contentRect() const
{
    const double padding = StatsPaint::cardPadding;
    return QRectF(rect()).adjusted(padding, padding, -padding, -padding);
}

QString StatsCardView::tooltipAt(const QPointF&) const
{
    return {};
}

void StatsCardView::reshape()
{
    m_heightAtWidth.reset();
    m_frame = QPixmap();
    updateGeometry();
    update();
}

void StatsCardView::repaintContent()
{
    m_frame = QPixmap();
    update();
}

void StatsCardView::paintFrame()
{
    const qreal ratio = devicePixelRatioF();
    m_frame = QPixmap((QSizeF(size()) * ratio).toSize());
    m_frame.setDevicePixelRatio(ratio);
    m_frame.fill(Qt::transparent);
    QPainter painter(&m_frame);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCardSurface(painter, QRectF(rect()), *this, StatsPaint::cardRadius, Theme::cardBG, Theme::stroke);
    paintContent(painter, contentRect());
}

void StatsCardView::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    if (m_frame.isNull() || m_frame.devicePixelRatio() != ratio || m_frame.deviceIndependentSize() != QSizeF(size()))
        paintFrame();
    QPainter(this).drawPixmap(0, 0, m_frame);
}

void StatsCardView::changeEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::LocaleChange ||
        type == QEvent::EnabledChange)
        repaintContent();
    QWidget::changeEvent(event);
}

// A hidden card lets go of its frame, so that screens left behind hold no pictures of themselves.
void StatsCardView::hideEvent(QHideEvent* event)
{
    m_frame = QPixmap();
    QWidget::hideEvent(event);
}

bool StatsCardView::event(QEvent* event)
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
