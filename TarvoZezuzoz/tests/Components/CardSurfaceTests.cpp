// A card painted only where its paint event asks looks there exactly as the whole card does: its
// rounded ends and border where they are in view, nothing of a cut end where they are not.

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

namespace cardsurfacetest {
namespace {

class TallCard final : public QWidget {
public:
    TallCard() { resize(300, 4000); }

protected:
    void paintEvent(QPaintEvent* event) override { paintCardSurface(*this, event->rect(), 10, Theme::cardBG, Theme::stroke); }
};

// The card as painted when only `band` is asked for, at its place in an image of the whole card.
QImage rendered(TallCard& card, const QRect& band)
{
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    card.render(&image, band.topLeft(), QRegion(band));
    return image;
}

TEST(CardSurface, APaintedBandMatchesTheWholeCardThere)
{
    struct Row {
        const char* name;
        QRect band;
    };
    TallCard card;
    const QImage whole = rendered(card, card.rect());
    for (const Row& row : {Row{"the top end", {0, 0, 300, 40}}, Row{"just under the top corners", {0, 12, 300, 30}},
                           Row{"one line in the middle", {0, 2000, 300, 1}}, Row{"a screen in the middle", {0, 1800, 300, 700}},
                           Row{"the bottom end", {0, 3950, 300, 50}}, Row{"a narrow column", {140, 1000, 20, 60}},
                           Row{"the whole card", {0, 0, 300, 4000}}}) {
        const QImage band = rendered(card, row.band);
        int differing = 0;
        for (int y = row.band.top(); y <= row.band.bottom(); ++y)
            for (int x = row.band.left(); x <= row.band.right(); ++x)
                differing += band.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0) << row.name;
    }
}

} // namespace
} // namespace cardsurfacetest
