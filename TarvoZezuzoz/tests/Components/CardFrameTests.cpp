// A card frame is the card surface under what it holds: its fill and border follow the scheme it
// lies in and a change of fill, a tinted card is its colour faded under and round it, a capsule's ends
// are half circles at any height, a card painted in part draws that part as the whole card does, and
// what it stacks stays inside its margins.

#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QLabel>
#include <QRegion>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace cardframetest {
namespace {

// The card surface painted directly, for comparison.
class PaintedCard final : public QWidget {
public:
    PaintedCard(ThemeColor fill, std::optional<ThemeColor> border, double radius = 10)
        : m_fill(fill), m_border(border), m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { paintCardSurface(*this, m_radius, m_fill, m_border); }

private:
    ThemeColor m_fill;
    std::optional<ThemeColor> m_border;
    double m_radius;
};

TEST(CardFrame, PaintsTheCardSurfaceInEitherSchemeAndAfterANewFill)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        CardFrame frame(10, Theme::cardBG, Theme::stroke);
        PaintedCard card(Theme::cardBG, Theme::stroke);
        frame.resize(120, 60);
        card.resize(120, 60);
        EXPECT_EQ(drawInScheme(frame, scheme), drawInScheme(card, scheme));

        frame.setFill(Theme::State::merged);
        frame.setBorder(std::nullopt);
        PaintedCard merged(Theme::State::merged, std::nullopt);
        merged.resize(120, 60);
        EXPECT_EQ(drawInScheme(frame, scheme), drawInScheme(merged, scheme));
    }
}

ThemeColor faded(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

TEST(CardFrame, ATintedCardIsItsColourFadedUnderAndRoundIt)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        const std::unique_ptr<CardFrame> frame(CardFrame::tinted(10, Theme::State::awaitingApproval));
        PaintedCard card(faded(Theme::State::awaitingApproval, 0.08), faded(Theme::State::awaitingApproval, 0.25));
        frame->resize(120, 60);
        card.resize(120, 60);
        EXPECT_EQ(drawInScheme(*frame, scheme), drawInScheme(card, scheme));
    }
}

TEST(CardFrame, ACapsuleIsRoundedByHalfItsHeightAtEachHeight)
{
    for (const int height : {18, 25, 40}) {
        SCOPED_TRACE(height);
        const std::unique_ptr<CardFrame> frame(CardFrame::capsule(Theme::fill));
        PaintedCard card(Theme::fill, std::nullopt, (height - 1) / 2.0);
        frame->resize(90, height);
        card.resize(90, height);
        EXPECT_EQ(drawInScheme(*frame, Scheme::light), drawInScheme(card, Scheme::light));
    }
}

TEST(CardFrame, APartPaintedAloneIsThatPartOfTheWholeCard)
{
    CardFrame frame(10, Theme::cardBG, Theme::stroke);
    frame.resize(120, 200);
    const QImage whole = drawInScheme(frame, Scheme::light);
    for (const QRect band : {QRect(0, 0, 120, 30), QRect(0, 80, 120, 30), QRect(0, 170, 120, 30), QRect(30, 90, 40, 20)}) {
        SCOPED_TRACE(band.y());
        QImage part(whole.size(), whole.format());
        part.setDevicePixelRatio(whole.devicePixelRatio());
        part.fill(Qt::transparent);
        frame.render(&part, band.topLeft(), QRegion(band));
        const QRect pixels(band.topLeft() * whole.devicePixelRatio(), band.size() * whole.devicePixelRatio());
        EXPECT_EQ(part.copy(pixels), whole.copy(pixels));
    }
}

TEST(CardFrame, ItsStackKeepsItsContentInsideTheMargins)
{
    CardFrame frame(10, Theme::cardBG, std::nullopt);
    QVBoxLayout* column = frame.stack(QMargins(14, 12, 14, 12), 6);
    auto* first = new QLabel(QStringLiteral("First"));
    auto* second = new QLabel(QStringLiteral("Second"));
    column->addWidget(first);
    column->addWidget(second);
    frame.resize(frame.sizeHint());
    frame.layout()->activate();
    EXPECT_EQ(first->geometry().topLeft(), QPoint(14, 12));
    EXPECT_EQ(second->geometry().top(), first->geometry().bottom() + 1 + 6);
    EXPECT_EQ(frame.height(), second->geometry().bottom() + 1 + 12);
}

} // namespace
} // namespace cardframetest
