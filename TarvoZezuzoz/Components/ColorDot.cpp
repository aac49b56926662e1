#include <TarvoZezuzoz/Components/ColorDot.h>

#include <QPainter>

ColorDot::ColorDot(ThemeColor color, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFixedSize(size, size);
}

void ColorDot::setColor(ThemeColor color)
{
    m_color = color;
    update();
}

void ColorDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.in(*this));
    painter.drawEllipse(rect());
}
