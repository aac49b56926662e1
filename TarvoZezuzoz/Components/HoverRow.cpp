#include "HoverRow.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>

void HoverRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void HoverRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    update();
}

void HoverRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

void HoverRow::paintEvent(QPaintEvent*)
{
    if (!m_hovering && !m_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush((m_selected ? Theme::fillSelected : Theme::fill).in(*this));
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
}
