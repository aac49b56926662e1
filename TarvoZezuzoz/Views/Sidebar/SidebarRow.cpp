#include "SidebarRow.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SidebarRow::SidebarRow(QWidget* parent) : QWidget(parent), m_content(new QHBoxLayout(this))
{
    setFixedHeight(rowHeight);
    setFont(Theme::uiFont());
    m_content->setContentsMargins(padding, 0, padding, 0);
    m_content->setSpacing(spacing);
}

void SidebarRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Content drawn in the row's own text colour follows the selection; other colours stay.
    for (ThemedLabel* label : findChildren<ThemedLabel*>())
        if (label->color() == foreground(!selected))
            label->setColor(foreground(selected));
    update();
}

ThemeColor SidebarRow::faded(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

ThemeColor SidebarRow::foreground(bool selected)
{
    return selected ? Theme::text : faded(Theme::text, 0.8);
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, Theme::fillSelected.in(*this));
}

void SidebarRow::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void SidebarRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}
