#include <TarvoZezuzoz/Components/Hairline.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>

Hairline::Hairline(bool vertical, QWidget* parent) : QWidget(parent), m_vertical(vertical)
{
    if (m_vertical) {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

QSize Hairline::sizeHint() const
{
    return m_vertical ? QSize(1, 16) : QSize(16, 1);
}

void Hairline::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::border.in(*this));
}
