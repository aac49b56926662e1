#include <TarvoZezuzoz/Views/Shared/ReviewParts/Frame.h>

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/CursorRing.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace ReviewParts {

Frame::Frame(Look look, QWidget* parent) : QWidget(parent), m_look(std::move(look)) {}

void Frame::setLook(Look look)
{
    m_look = std::move(look);
    update();
}

void Frame::setRing(bool ring)
{
    if (m_ring == ring)
        return;
    m_ring = ring;
    update();
}

void Frame::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, m_look.radius, m_look.fill, m_look.outline);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_look.leadingBar) {
        // The bar follows the card's rounded left corners and stays square on its right.
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), m_look.radius, m_look.radius);
        QPainterPath bar;
        bar.addRect(QRectF(0, 0, 3, height()));
        painter.fillPath(card.intersected(bar), m_look.leadingBar->in(*this));
    }
    if (m_ring)
        CursorRing{m_look.radius, 0}.paint(painter, rect(), schemeOf(*this));
}

} // namespace ReviewParts
