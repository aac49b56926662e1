#include <TarvoZezuzoz/Components/CardFrame.h>

#include <TarvoZezuzoz/Components/CardSurface.h>

#include <QPaintEvent>
#include <QVBoxLayout>

// Named rather than anonymous: the components build in batches, where another file's helpers may share a name.
namespace cardframeparts {

ThemeColor faded(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

} // namespace cardframeparts

CardFrame::CardFrame(double radius, ThemeColor fill, std::optional<ThemeColor> border, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_fill(fill), m_border(border)
{
}

CardFrame* CardFrame::tinted(double radius, ThemeColor tint, QWidget* parent)
{
    return new CardFrame(radius, cardframeparts::faded(tint, 0.08), cardframeparts::faded(tint, 0.25), parent);
}

CardFrame* CardFrame::capsule(ThemeColor fill, QWidget* parent)
{
    auto* card = new CardFrame(0, fill, std::nullopt, parent);
    card->m_capsule = true;
    return card;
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

// Only the band in view is filled: a card may be many screens tall.
void CardFrame::paintEvent(QPaintEvent* event)
{
    // The surface lies half a pixel inside the edge, so a capsule's radius is half of what is left.
    const double radius = m_capsule ? (height() - 1) / 2.0 : m_radius;
    paintCardSurface(*this, event->rect(), radius, m_fill, m_border);
}
