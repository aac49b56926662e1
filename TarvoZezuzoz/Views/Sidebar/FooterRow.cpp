#include "FooterRow.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QLayout>
#include <QPainter>

FooterRow::FooterRow(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize FooterRow::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

QSize FooterRow::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
}

void FooterRow::paintEvent(QPaintEvent*) {}

FooterDot::FooterDot(double diameter, int width, QWidget* parent) : QWidget(parent), m_diameter(diameter)
{
    setFixedSize(width, int(diameter) + 2);
}

void FooterDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::warning.in(*this));
    const QRectF box = rect();
    painter.drawEllipse(QRectF(box.center().x() - m_diameter / 2, box.center().y() - m_diameter / 2, m_diameter, m_diameter));
}
