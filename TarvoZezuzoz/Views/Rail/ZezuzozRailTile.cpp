#include "ZezuzozRailTile.h"

#include "RailTooltip.h"

#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ZezuzozRailTile::ZezuzozRailTile(bool current, QWidget* content, AppState& state, QWidget* parent)
    : QAbstractButton(parent), m_current(current), m_content(content), m_state(state)
{
    setFocusPolicy(Qt::NoFocus);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(inset, inset, inset, inset);
    content->setParent(this);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->addWidget(content);
    setFixedSize(content->size() + QSize(2 * inset, 2 * inset));
    content->setGraphicsEffect(new QGraphicsOpacityEffect(content));
    m_hover.setDuration(hoverMilliseconds);
    m_hover.setEasingCurve(QEasingCurve::OutCubic);
    m_hover.setStartValue(0.0);
    m_hover.setEndValue(1.0);
    connect(&m_hover, &QVariantAnimation::valueChanged, this, [this] {
        static_cast<QGraphicsOpacityEffect*>(m_content->graphicsEffect())->setOpacity(strength());
        update();
    });
    setCurrent(current);
}

void ZezuzozRailTile::setCurrent(bool current)
{
    m_current = current;
    static_cast<QGraphicsOpacityEffect*>(m_content->graphicsEffect())->setOpacity(strength());
    update();
}

void ZezuzozRailTile::setLabel(QString title, QString detail)
{
    std::optional<QString> shownDetail = detail.isEmpty() ? std::nullopt : std::optional<QString>(detail);
    if (m_tooltip && title == m_title) {
        m_tooltip->setDetail(std::move(shownDetail));
    } else {
        delete m_tooltip;
        m_tooltip = new RailTooltip(*this, m_state.clock(), title, std::nullopt, std::move(shownDetail));
        m_tooltip->followDemo(m_state);
    }
    m_title = std::move(title);
    m_detail = std::move(detail);
    setAccessibleName(m_title);
}

double ZezuzozRailTile::strength() const
{
    if (m_current)
        return 1.0;
    const double hover = m_hover.state() == QAbstractAnimation::Running ? m_hover.currentValue().toDouble() : (m_hovering ? 1.0 : 0.0);
    return dimmed + (1.0 - dimmed) * hover;
}

void ZezuzozRailTile::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hover.stop();
    if (Motion::shared().reduced()) {
        setCurrent(m_current);
        return;
    }
    m_hover.setDirection(hovering ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_hover.start();
}

void ZezuzozRailTile::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void ZezuzozRailTile::leaveEvent(QEvent* event)
{
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void ZezuzozRailTile::paintEvent(QPaintEvent*)
{
    QColor ring;
    if (m_current) {
        ring = Theme::text.in(*this);
    } else {
        ring = Theme::stroke.in(*this);
        ring.setAlphaF(ring.alphaF() * float((strength() - dimmed) / (1.0 - dimmed)));
    }
    if (ring.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath edge;
    edge.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    painter.strokePath(edge, QPen(ring, 2));
}
