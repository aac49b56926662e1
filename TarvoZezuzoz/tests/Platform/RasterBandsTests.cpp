// Drawing in bands lands as drawing in one go: a picture blitted band by band, and a drawing made
// band by band into short pictures, at every height around a band's edge and at whole and
// fractional pixel ratios.

#include <TarvoZezuzoz/Platform/RasterBands.h>
#include <TarvoZezuzoz/tests/Support/ImageDifference.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace rasterbandstests {

struct Sample {
    int lines;
    qreal ratio;
};

void PrintTo(const Sample& sample, std::ostream* out)
{
    *out << sample.lines << " lines at a ratio of " << sample.ratio;
}

const int tallest = RasterBands::deviceLines;

const std::vector<Sample> samples{{1, 1}, {tallest - 1, 1}, {tallest, 1}, {tallest + 1, 1}, {3 * tallest + 7, 1}, {RasterBands::bandLines, 2},
    {RasterBands::bandLines + 1, 2}, {2 * tallest + 2, 2}, {131, 2}, {131, 3}, {131, 1.5}};

// A page of `size` at `ratio`, opaque, with `draw` made on it.
QImage drawnOnPage(QSize size, qreal ratio, const std::function<void(QPainter&)>& draw)
{
    QImage page(size * ratio, QImage::Format_ARGB32_Premultiplied);
    page.setDevicePixelRatio(ratio);
    page.fill(QColor(30, 60, 90));
    QPainter painter(&page);
    draw(painter);
    return page;
}

class RasterBandsAt : public ::testing::TestWithParam<Sample> {};

TEST_P(RasterBandsAt, APictureDrawnInBandsIsTheOneBlitOfIt)
{
    const Sample& sample = GetParam();
    QImage shades(40, int(sample.lines * sample.ratio), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < shades.height(); ++y)
        for (int x = 0; x < shades.width(); ++x)
            shades.setPixelColor(x, y, QColor((x * 7 + y) % 256, (y * 13) % 256, (x * y) % 256, (x * 31 + y * 5) % 256));
    QPixmap picture = QPixmap::fromImage(shades);
    picture.setDevicePixelRatio(sample.ratio);
    const QSize page(64, 420);
    const QImage whole = drawnOnPage(page, sample.ratio, [&](QPainter& painter) { painter.drawPixmap(QPointF(5, 9), picture); });
    const QImage banded = drawnOnPage(page, sample.ratio, [&](QPainter& painter) { RasterBands::drawPixmap(painter, QPointF(5, 9), picture); });
    EXPECT_EQ(banded, whole);
}

// A drawing made as a style makes one: a gradient groove, lines, translucent shapes over them, and
// a clip of its own that replaces whatever clip it was given.
void styleLike(QPainter& painter, const QRect& area)
{
    QLinearGradient groove(area.topLeft(), area.bottomLeft());
    groove.setColorAt(0, QColor(230, 230, 230));
    groove.setColorAt(1, QColor(200, 205, 210));
    painter.fillRect(area, groove);
    painter.setPen(QColor(150, 150, 150));
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setClipRect(area.adjusted(2, 10, -2, -10));
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(area).adjusted(3, area.height() / 4.0, -3, -area.height() / 5.0), 4, 4);
    painter.fillPath(handle, QColor(40, 90, 200, 150));
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
    painter.drawPath(handle);
}

TEST_P(RasterBandsAt, ADrawingMadeInBandsLandsAsItDoesInPlace)
{
    const Sample& sample = GetParam();
    const QRect area(7, 11, 17, sample.lines);
    const QSize page(40, 430);
    const QImage inPlace = drawnOnPage(page, sample.ratio, [&](QPainter& painter) { styleLike(painter, area); });
    const QImage banded = drawnOnPage(page, sample.ratio, [&](QPainter& painter) {
        RasterBands::draw(painter, area, [&](QPainter& onBand) { styleLike(onBand, area); });
    });
    EXPECT_LE(largestChannelDifference(banded, inPlace), 1) << "each colour within one level of the drawing in place";
}

INSTANTIATE_TEST_SUITE_P(Heights, RasterBandsAt, ::testing::ValuesIn(samples));

// Under a scale a band's picture would be resampled: the drawing is made in place, as it was given.
TEST(RasterBands, ADrawingUnderAScaleIsMadeInPlace)
{
    const QRect area(3, 4, 10, 300);
    const auto scaled = [&](const std::function<void(QPainter&)>& draw) {
        return drawnOnPage(QSize(40, 700), 1, [&](QPainter& painter) {
            painter.scale(1.5, 2);
            draw(painter);
        });
    };
    int calls = 0;
    const QImage banded = scaled([&](QPainter& painter) {
        RasterBands::draw(painter, area, [&](QPainter& onBand) {
            ++calls;
            styleLike(onBand, area);
        });
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(banded, scaled([&](QPainter& painter) { styleLike(painter, area); }));
}

} // namespace rasterbandstests
