#include "DiagramCanvas.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Diagrams/DiagramSearch.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPolygonF>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr ThemeColor diagramBoxFill = ThemeColor::hex(0xF3F5FA, 0x24222C);
constexpr ThemeColor diagramBoxLine = ThemeColor::hex(0x6A7791, 0x8C97AE);
constexpr ThemeColor diagramFound = ThemeColor::hex(0xFFE9A8, 0x5C4A12);
constexpr ThemeColor diagramLink = ThemeColor::hex(0x6E7480, 0x9AA0AB);
constexpr ThemeColor diagramUnreadable = ThemeColor::hex(0xC92A2A, 0xFF6B6B);
constexpr double diagramArrowSize = 8;

QFont diagramBoxFont()
{
    return Theme::font(13);
}

QFont diagramLinkFont()
{
    return Theme::font(11);
}

DiagramLayout::Size diagramTextSize(const QFont& font, const std::string& text)
{
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, 4000, 4000), Qt::AlignCenter, QString::fromStdString(text));
    return {std::ceil(bounds.width()), std::ceil(bounds.height())};
}

QRectF diagramRect(const DiagramLayout::Rect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

QPainterPath diagramOutline(DiagramSource::Shape shape, const QRectF& r)
{
    using DiagramSource::Shape;
    QPainterPath path;
    const double h = r.height();
    switch (shape) {
    case Shape::box:
    case Shape::subroutine: path.addRect(r); break;
    case Shape::rounded: path.addRoundedRect(r, 8, 8); break;
    case Shape::stadium: path.addRoundedRect(r, h / 2, h / 2); break;
    case Shape::circle: path.addEllipse(r); break;
    case Shape::diamond:
        path.moveTo(r.center().x(), r.top());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.center().x(), r.bottom());
        path.lineTo(r.left(), r.center().y());
        path.closeSubpath();
        break;
    case Shape::hexagon:
        path.moveTo(r.left() + h / 2, r.top());
        path.lineTo(r.right() - h / 2, r.top());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.right() - h / 2, r.bottom());
        path.lineTo(r.left() + h / 2, r.bottom());
        path.lineTo(r.left(), r.center().y());
        path.closeSubpath();
        break;
    case Shape::cylinder: {
        const double lip = std::min(10.0, h / 4);
        path.moveTo(r.left(), r.top() + lip / 2);
        path.arcTo(QRectF(r.left(), r.top(), r.width(), lip), 180, -180);
        path.lineTo(r.right(), r.bottom() - lip / 2);
        path.arcTo(QRectF(r.left(), r.bottom() - lip, r.width(), lip), 0, -180);
        path.closeSubpath();
        path.moveTo(r.left(), r.top() + lip / 2);
        path.arcTo(QRectF(r.left(), r.top(), r.width(), lip), 180, 180);
        break;
    }
    case Shape::flag:
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right(), r.top());
        path.lineTo(r.right(), r.bottom());
        path.lineTo(r.left(), r.bottom());
        path.lineTo(r.left() + h / 3, r.center().y());
        path.closeSubpath();
        break;
    }
    return path;
}

void diagramArrowHead(QPainter& painter, QPointF from, QPointF tip)
{
    const double angle = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    const auto corner = [&](double turn) {
        return tip - QPointF(std::cos(angle + turn), std::sin(angle + turn)) * diagramArrowSize;
    };
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(corner(0.45));
    head.lineTo(corner(-0.45));
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}

} // namespace

DiagramCanvas::DiagramCanvas(const std::string& source, Mode mode, QWidget* parent) : QWidget(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("diagram.canvas"));
    auto read = DiagramSource::parse(source);
    if (auto* chart = std::get_if<DiagramSource::Flowchart>(&read)) {
        m_chart = std::move(*chart);
        // Link labels are drawn a little smaller than the boxes' text, so this measure leaves them room.
        const QFont font = diagramBoxFont();
        m_layout = DiagramLayout::layout(*m_chart, [&font](const std::string& text) { return diagramTextSize(font, text); });
    } else {
        placeFallback();
        m_reason = QString::fromStdString(std::get<DiagramSource::Unreadable>(read).reason);
        m_reasonLabel->setText(m_reason);
        m_source->setPlainText(QString::fromStdString(source));
    }
}

// The reason in red, and the source as written, never read as markup.
void DiagramCanvas::placeFallback()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    m_reasonLabel = new ThemedLabel(QString(), diagramUnreadable, Theme::font(13), this);
    m_reasonLabel->setObjectName(QStringLiteral("diagram.reason"));
    m_reasonLabel->setTextFormat(Qt::PlainText);
    m_reasonLabel->setWordWrap(true);
    m_source = new QPlainTextEdit(this);
    m_source->setObjectName(QStringLiteral("diagram.source"));
    m_source->setReadOnly(true);
    m_source->setFrameShape(QFrame::NoFrame);
    m_source->setFont(Theme::monospacedFont(12));
    m_source->viewport()->setAutoFillBackground(false);
    if (m_mode == Mode::preview) {
        m_source->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_source->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_source->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    column->addWidget(m_reasonLabel);
    column->addWidget(m_source, 1);
}

const DiagramSource::Flowchart* DiagramCanvas::chart() const
{
    return m_chart ? &*m_chart : nullptr;
}

QString DiagramCanvas::reason() const
{
    return m_reason;
}

void DiagramCanvas::setQuery(const QString& query)
{
    m_matches = m_chart ? DiagramSearch::boxesMatching(*m_chart, query) : std::vector<std::size_t>{};
    if (!m_matches.empty())
        showMatch(0);
    update();
}

void DiagramCanvas::showNextMatch()
{
    if (!m_matches.empty())
        showMatch((m_shownMatch + 1) % m_matches.size());
}

void DiagramCanvas::showMatch(std::size_t position)
{
    m_shownMatch = position;
    const DiagramLayout::Rect& box = m_layout.boxes[m_matches[position]];
    const double scale = m_layout.size.width > 0 ? fitted().width / m_layout.size.width * m_view.zoom : 0;
    const DiagramLayout::Point centre = box.centre();
    panTo({-(centre.x - m_layout.size.width / 2) * scale, -(centre.y - m_layout.size.height / 2) * scale});
}

LightboxZoom::Size DiagramCanvas::room() const
{
    return {static_cast<double>(width()), static_cast<double>(height())};
}

LightboxZoom::Size DiagramCanvas::fitted() const
{
    return LightboxZoom::fitted({m_layout.size.width, m_layout.size.height}, room());
}

LightboxZoom::Size DiagramCanvas::fromCentre(QPointF point) const
{
    return {point.x() - width() / 2.0, point.y() - height() / 2.0};
}

void DiagramCanvas::zoomTo(double zoom, LightboxZoom::Size anchor)
{
    if (m_mode != Mode::viewer || !m_chart)
        return;
    m_view = LightboxZoom::zoomedTo(m_view, zoom, anchor, fitted(), room(), LightboxZoom::mostZoom);
    update();
}

void DiagramCanvas::panTo(LightboxZoom::Size pan)
{
    if (m_mode != Mode::viewer || !m_chart)
        return;
    m_view = LightboxZoom::pannedTo(m_view, pan, fitted(), room());
    update();
}

QRectF DiagramCanvas::drawnRect() const
{
    const LightboxZoom::Size size = fitted();
    const double w = size.width * m_view.zoom;
    const double h = size.height * m_view.zoom;
    return {width() / 2.0 - w / 2 + m_view.pan.width, height() / 2.0 - h / 2 + m_view.pan.height, w, h};
}

void DiagramCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_chart)
        paintChart(painter);
}

void DiagramCanvas::paintChart(QPainter& painter) const
{
    const QRectF drawn = drawnRect();
    if (m_layout.size.width <= 0 || drawn.isEmpty())
        return;
    painter.translate(drawn.topLeft());
    const double scale = drawn.width() / m_layout.size.width;
    painter.scale(scale, scale);

    const QColor link = diagramLink.in(*this);
    const QColor background = Theme::editorBG.in(*this);
    painter.setFont(diagramLinkFont());
    for (std::size_t e = 0; e < m_chart->edges.size(); ++e) {
        const DiagramSource::Edge& edge = m_chart->edges[e];
        const DiagramLayout::Route& route = m_layout.routes[e];
        QPen pen(link, edge.line == DiagramSource::Line::thick ? 2.6 : 1.3);
        if (edge.line == DiagramSource::Line::dotted)
            pen.setDashPattern({3, 3});
        painter.setPen(pen);
        QPolygonF line;
        for (const DiagramLayout::Point& p : route.points)
            line << QPointF(p.x, p.y);
        painter.drawPolyline(line);
        if (edge.arrow && line.size() >= 2)
            diagramArrowHead(painter, line[line.size() - 2], line.back());
        if (route.label) {
            const QRectF box = diagramRect(*route.label);
            painter.fillRect(box, background);
            painter.setPen(Theme::textMuted.in(*this));
            painter.drawText(box, Qt::AlignCenter, QString::fromStdString(edge.label));
        }
    }

    painter.setFont(diagramBoxFont());
    const QColor fill = diagramBoxFill.in(*this);
    const QColor found = diagramFound.in(*this);
    const QColor outline = diagramBoxLine.in(*this);
    const QColor highlight = Theme::warning.in(*this);
    const QColor text = Theme::text.in(*this);
    for (std::size_t n = 0; n < m_chart->nodes.size(); ++n) {
        const DiagramSource::Node& node = m_chart->nodes[n];
        const QRectF box = diagramRect(m_layout.boxes[n]);
        const bool isMatch = std::ranges::find(m_matches, n) != m_matches.end();
        const QPainterPath shape = diagramOutline(node.shape, box);
        painter.fillPath(shape, isMatch ? found : fill);
        painter.setPen(QPen(isMatch ? highlight : outline, isMatch ? 2.4 : 1.2));
        painter.drawPath(shape);
        if (node.shape == DiagramSource::Shape::subroutine) {
            painter.drawLine(QPointF(box.left() + 6, box.top()), QPointF(box.left() + 6, box.bottom()));
            painter.drawLine(QPointF(box.right() - 6, box.top()), QPointF(box.right() - 6, box.bottom()));
        }
        painter.setPen(text);
        painter.drawText(box, Qt::AlignCenter, QString::fromStdString(node.label));
    }
}

void DiagramCanvas::resizeEvent(QResizeEvent*)
{
    if (m_chart)
        m_view = LightboxZoom::refitted(m_view, fitted(), room());
}

void DiagramCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    if (m_mode == Mode::viewer && m_view.zoom > 1) {
        m_dragStart = event->position();
        m_dragFrom = m_view.pan;
        setCursor(Qt::ClosedHandCursor);
    }
}

void DiagramCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragStart)
        return;
    const QPointF moved = event->position() - *m_dragStart;
    panTo({m_dragFrom.width + moved.x(), m_dragFrom.height + moved.y()});
}

void DiagramCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    m_dragStart.reset();
    unsetCursor();
    if (click && m_mode == Mode::preview)
        emit clicked();
}

// In the viewer the wheel zooms about the pointer: a notch (an angle of 120) by e^0.1, a touchpad's
// pixels by e^0.01 each. The preview lets the wheel scroll the page it sits in.
void DiagramCanvas::wheelEvent(QWheelEvent* event)
{
    if (m_mode != Mode::viewer || !m_chart) {
        event->ignore();
        return;
    }
    const bool precise = !event->pixelDelta().isNull();
    const double delta = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    zoomTo(m_view.zoom * std::exp((precise ? 0.01 : 0.1) * delta), fromCentre(event->position()));
    event->accept();
}

bool DiagramCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture && m_mode == Mode::viewer) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            zoomTo(m_view.zoom * (1 + gesture->value()), fromCentre(gesture->position()));
            return true;
        }
    }
    return QWidget::event(event);
}
