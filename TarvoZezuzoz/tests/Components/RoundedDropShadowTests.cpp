// A rounded card's shadow drawn from its kept piece looks as Qt's drop shadow of the same card does,
// whatever the card's size: smaller than the piece, as large, and far wider or taller, its edges and
// middle stretched, at each device pixel ratio.

#include <TarvoZezuzoz/Components/RoundedDropShadow.h>
#include <TarvoZezuzoz/tests/Support/ImageDifference.h>

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace roundeddropshadowtest {
namespace {

constexpr RoundedDropShadow::Look look{12, 0.7, QColor(0, 0, 0, 31), 32, QPointF(0, 4)};

class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 90, 200, int(255 * look.cardOpacity)));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), look.cornerRadius, look.cornerRadius);
    }
};

// A white stand with the card in its middle, the card's shadow drawn by the effect `cast` gives it.
template <class Cast>
QImage stood(QSize card, Cast cast, double ratio = 1)
{
    QWidget stand;
    stand.setAutoFillBackground(true);
    QPalette white = stand.palette();
    white.setColor(QPalette::Window, Qt::white);
    stand.setPalette(white);
    stand.resize(card + QSize(160, 160));
    auto* shown = new Card(&stand);
    shown->setGeometry(QRect(QPoint(80, 80), card));
    cast(*shown);
    QImage image(stand.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    stand.render(&image);
    return image;
}

QGraphicsDropShadowEffect* qtShadow()
{
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setColor(look.color);
    effect->setBlurRadius(look.blurRadius);
    effect->setOffset(look.offset);
    return effect;
}

void castQtShadow(QWidget& card)
{
    card.setGraphicsEffect(qtShadow());
}

void castKeptShadow(QWidget& card)
{
    new RoundedDropShadow(look, card);
}

TEST(RoundedDropShadow, LooksAsQtsDropShadowOfTheCardAtEverySize)
{
    struct Row {
        const char* name;
        QSize card;
        double ratio;
        int largestDifference = 1;
    };
    // The piece is the shadow of a card of 89 by 89: its corners and the blur's reach on each side.
    // At twice the pixels Qt's blur of a card alone differs from its blur of the card in place by up
    // to 3 of 255, a piece blurred at the card's own size as much as one stretched.
    const Row rows[] = {
        {"smaller than its piece", {60, 40}, 1},
        {"a point smaller than its piece", {88, 88}, 1},
        {"as large as its piece", {89, 89}, 1},
        {"a point larger than its piece", {90, 90}, 1},
        {"wider and shorter than its piece", {300, 60}, 1},
        {"square", {200, 200}, 1},
        {"wide and short, as a composer of one line", {720, 120}, 1},
        {"wide and tall", {640, 260}, 1},
        {"narrow and tall", {120, 600}, 1},
        {"wide and short, at twice the pixels", {720, 120}, 2, 3},
        {"smaller than its piece, at twice the pixels", {60, 80}, 2, 3},
        {"narrow and tall, at twice the pixels", {101, 333}, 2, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage qt = stood(row.card, castQtShadow, row.ratio);
        const QImage ours = stood(row.card, castKeptShadow, row.ratio);
        QWidget card;
        const std::unique_ptr<QGraphicsDropShadowEffect> measure(qtShadow());
        EXPECT_EQ(RoundedDropShadow(look, card).boundingRectFor(QRectF(QPointF(), row.card)), measure->boundingRectFor(QRectF(QPointF(), row.card)));
        EXPECT_LE(largestChannelDifference(qt, ours), row.largestDifference);
    }
}

// A card of any size above its piece draws its shadow from the piece blurred before it first paints;
// a smaller card, or one at another scale, blurs its own.
TEST(RoundedDropShadow, CardsOfEverySizeAboveItsPieceShareOnePreparedBlur)
{
    const RoundedDropShadow::Look ofItsOwn{10, 0.5, QColor(0, 0, 90, 40), 24, QPointF(0, 2)};
    struct Row {
        const char* name;
        QSize card;
        double ratio;
        bool withoutBlur;
    };
    const Row rows[] = {
        {"a composer of one line", {720, 120}, 1, true},
        {"the same composer grown taller", {720, 260}, 1, true},
        {"a narrow tall card", {100, 700}, 1, true},
        {"a card as large as the piece", {69, 69}, 1, true},
        {"a card shorter than the piece", {720, 40}, 1, false},
        {"a composer of one line at twice the pixels", {720, 120}, 2, false},
    };
    EXPECT_FALSE(RoundedDropShadow::drawsWithoutBlur(ofItsOwn, {720, 120}, 1)) << "before it is prepared";
    RoundedDropShadow::prepare(ofItsOwn, 1);
    for (const Row& row : rows)
        EXPECT_EQ(RoundedDropShadow::drawsWithoutBlur(ofItsOwn, row.card, row.ratio), row.withoutBlur) << row.name;
}

TEST(RoundedDropShadow, ASecondPaintDrawsTheSameShadow)
{
    QWidget stand;
    stand.resize(800, 300);
    auto* shown = new Card(&stand);
    shown->setGeometry(80, 80, 600, 100);
    castKeptShadow(*shown);
    QImage first(stand.size(), QImage::Format_ARGB32_Premultiplied);
    first.fill(Qt::white);
    stand.render(&first, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage second(stand.size(), QImage::Format_ARGB32_Premultiplied);
    second.fill(Qt::white);
    stand.render(&second, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace roundeddropshadowtest
