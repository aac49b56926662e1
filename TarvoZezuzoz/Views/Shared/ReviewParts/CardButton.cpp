#include <TarvoZezuzoz/Views/Shared/ReviewParts/CardButton.h>

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace ReviewParts {

CardButton::CardButton(const QString& title, std::optional<Symbol> icon, Look look, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_look(std::move(look)), m_spinner(new Spinner(12, this))
{
    setText(title);
    setAccessibleName(title);
    setFont(m_look.font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(m_look.height);
    m_spinner->hide();
}

void CardButton::setStrength(double strength)
{
    if (m_strength == strength)
        return;
    m_strength = strength;
    update();
}

void CardButton::setSpinning(bool spinning)
{
    m_spinner->setVisible(spinning);
    update();
}

bool CardButton::isSpinning() const
{
    return !m_spinner->isHidden();
}

QSize CardButton::sizeHint() const
{
    const bool lead = m_icon || isSpinning();
    const int leadWidth = lead ? int(std::max(m_look.symbolSize, 12.0)) + m_look.spacing : 0;
    return {2 * m_look.sidePadding + leadWidth + fontMetrics().horizontalAdvance(text()), m_look.height};
}

void CardButton::resizeEvent(QResizeEvent*)
{
    m_spinner->move(m_look.sidePadding, (height() - m_spinner->height()) / 2);
}

void CardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, faded(m_look.fill, m_strength).in(*this));
    if (m_look.outline) {
        painter.setPen(QPen(m_look.outline->in(*this), 1));
        painter.drawPath(shape);
    }
    const QColor ink = m_look.ink.in(*this);
    double x = m_look.sidePadding;
    if (isSpinning()) {
        x += 12 + m_look.spacing;
    } else if (m_icon) {
        const QPixmap glyph = Icons::pixmap(*m_icon, ink, m_look.symbolSize, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, (height() - m_look.symbolSize) / 2), glyph);
        x += m_look.symbolSize + m_look.spacing;
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace ReviewParts
