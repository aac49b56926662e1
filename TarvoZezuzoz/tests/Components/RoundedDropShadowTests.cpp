// A rounded card's shadow drawn from its kept strip looks as Qt's drop shadow of the same card does,
// whatever the card's width: narrower than the strip, as wide, and far wider, its middle stretched.

#include <TarvoZezuzoz/Components/RoundedDropShadow.h>

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
QImage stood(QSize card, Cast cast)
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
    QImage image(stand.size(), QImage::Format_ARGB32_Premultiplied);
    stand.render(&image);
    return image;
}

int largestDifference(const QImage& one, const QImage& other)
{
    int largest = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    return largest;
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

TEST(RoundedDropShadow, LooksAsQtsDropShadowOfTheCardAtEveryWidth)
{
    struct Row {
        const char* name;
        QSize card;
    };
    const Row rows[] = {
        {"narrower than its strip", {90, 60}},
        {"square", {200, 200}},
        {"wide and short", {900, 90}},
        {"wide and tall", {640, 260}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage qt = stood(row.card, castQtShadow);
        const QImage ours = stood(row.card, castKeptShadow);
        QWidget card;
        const std::unique_ptr<QGraphicsDropShadowEffect> measure(qtShadow());
        EXPECT_EQ(RoundedDropShadow(look, card).boundingRectFor(QRectF(QPointF(), row.card)), measure->boundingRectFor(QRectF(QPointF(), row.card)));
        EXPECT_LE(largestDifference(qt, ours), 1);
    }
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
