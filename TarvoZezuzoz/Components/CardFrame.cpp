#include <TarvoZezuzoz/Components/CardFrame.h>

#include <TarvoZezuzoz/Components/CardSurface.h>

#include <QVBoxLayout>

CardFrame::CardFrame(double radius, ThemeColor fill, std::optional<ThemeColor> border, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_fill(fill), m_border(border)
{
}

void CardFrame::setFill(ThemeColor fill)
{
    m_fill = fill;
    update();
}

void CardFrame::setBorder(std::optional<ThemeColor> border)
{
    m_border = border;
    update();
}

QVBoxLayout* CardFrame::stack(const QMargins& margins, int spacing)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    return column;
}

void CardFrame::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, m_radius, m_fill, m_border);
}
