#include <TarvoZezuzoz/Components/Text/OneLineText.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr QSize canvas{260, 44};

struct Drawing {
    const char* name;
    QFont font;
    QRectF box;
    QString text;
    bool clip = true;
    qreal ratio = 1;
    QPointF shift;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool pen = true;
};

QFont underlined(QFont font)
{
    font.setUnderline(true);
    return font;
}

QFont inPoints(double points)
{
    QFont font = Theme::font(12);
    font.setPointSizeF(points);
    return font;
}

// The line drawn in a card's painter (antialiased, as a card draws), through the kept layout or
// through drawText itself.
QImage drawn(const Drawing& drawing, bool kept)
{
    QImage image(canvas * drawing.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(drawing.ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(drawing.shift);
    painter.setLayoutDirection(drawing.direction);
    painter.setFont(drawing.font);
    painter.setPen(drawing.pen ? QPen(QColor(40, 60, 200)) : QPen(Qt::NoPen));
    if (kept)
        OneLineText::draw(painter, drawing.box, drawing.text, drawing.clip);
    else
        painter.drawText(drawing.box, int(Qt::AlignLeft | Qt::AlignVCenter) | (drawing.clip ? 0 : int(Qt::TextDontClip)), drawing.text);
    painter.end();
    return image;
}

bool blank(const QImage& image)
{
    QImage white(image.size(), image.format());
    white.setDevicePixelRatio(image.devicePixelRatio());
    white.fill(Qt::white);
    return image == white;
}

// Every line is drawn pixel for pixel as drawText draws it, the first time (laid out) and the second
// (from the kept layout): lines that fit, cut ones, ones their box clips across or down, at
// fractional places, scaled and moved painters, scripts of both directions, and the texts and
// painters drawText is left to draw.
TEST(OneLineText, ALineIsDrawnAsDrawTextDrawsIt)
{
    const QFont body = Theme::font(11.5);
    const QFont title = Theme::font(13, QFont::Medium);
    const QFont id = Theme::monospacedFont(11);
    const QString status = QStringLiteral("Building: 3 of 7 steps, the export keeps its retries");
    const QString cut = QFontMetricsF(body).elidedText(status, Qt::ElideRight, 120.5);
    const std::vector<Drawing> drawings{
        {"fits", body, QRectF(4, 3, 230, 18), QStringLiteral("Waiting on review")},
        {"cut with an ellipsis", body, QRectF(4, 3, 120, 18), cut},
        {"wider than its box", body, QRectF(4, 3, 90, 18), status},
        {"wider than its box, not clipped", body, QRectF(4, 3, 90, 18), status, false},
        {"lower than its box", title, QRectF(4, 10, 200, 7), QStringLiteral("Make the export finish")},
        {"fractional box", title, QRectF(3.3, 2.7, 180.6, 17.25), QStringLiteral("Make the export finish")},
        {"odd height", body, QRectF(6, 5, 200, 19), QStringLiteral("Round 2 in progress")},
        {"monospaced id", id, QRectF(2, 4, 120, 16), QStringLiteral("goal-auth-4711")},
        {"empty", body, QRectF(4, 3, 200, 18), QString()},
        {"mixed directions", body, QRectF(4, 3, 240, 18), QStringLiteral("Review \u05E2\u05D1\u05E8\u05D9\u05EA 12 done")},
        {"right to left text", body, QRectF(4, 3, 240, 18), QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645")},
        {"other scripts", body, QRectF(4, 3, 240, 18), QStringLiteral("Ship \u65E5\u672C\u8A9E \u00E9t\u00E9 \u2014 \U0001F680")},
        {"scaled painter", body, QRectF(4.5, 3.25, 200, 18), QStringLiteral("Checked again, round 12"), true, 2},
        {"moved painter", body, QRectF(4, 3, 200, 18), QStringLiteral("Checked again, round 12"), true, 1, QPointF(10.5, 3.25)},
        {"line break", body, QRectF(4, 3, 200, 30), QStringLiteral("two\nlines")},
        {"tab", body, QRectF(4, 3, 200, 18), QStringLiteral("a\tb")},
        {"trailing space", body, QRectF(4, 3, 86, 18), QStringLiteral("Building the export ")},
        {"right-to-left painter", body, QRectF(4, 3, 200, 18), QStringLiteral("Waiting on review"), true, 1, {}, Qt::RightToLeft},
        {"underlined font", underlined(body), QRectF(4, 3, 200, 18), QStringLiteral("Waiting on review")},
        {"font in points", inPoints(9), QRectF(4, 3, 200, 18), QStringLiteral("Waiting on review")},
        {"no pen", body, QRectF(4, 3, 200, 18), QStringLiteral("Waiting on review"), true, 1, {}, Qt::LeftToRight, false},
    };
    for (const Drawing& drawing : drawings) {
        const QImage expected = drawn(drawing, false);
        EXPECT_TRUE(drawn(drawing, true) == expected) << drawing.name << ", laid out";
        EXPECT_TRUE(drawn(drawing, true) == expected) << drawing.name << ", kept";
        EXPECT_EQ(blank(expected), drawing.text.isEmpty() || !drawing.pen) << drawing.name;
    }
}

// A kept layout is found again only for the same text in the same font: after each change of what a
// line is laid out by, it draws what drawText draws for the new line, which differs from the last.
TEST(OneLineText, EachChangeOfTheTextOrFontDrawsTheLineAfresh)
{
    QFont bold = Theme::font(11.5, QFont::Bold);
    QFont spaced = Theme::font(11.5);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QFont family = Theme::font(11.5);
    family.setFamily(QStringLiteral("monospace"));
    family.setStyleHint(QFont::Monospace);
    const QRectF box(4, 3, 230, 18);
    const std::vector<Drawing> steps{
        {"first", Theme::font(11.5), box, QStringLiteral("Checked again, round 1")},
        {"another text", Theme::font(11.5), box, QStringLiteral("Checked again, round 2")},
        {"a larger font", Theme::font(13), box, QStringLiteral("Checked again, round 2")},
        {"a bolder font", bold, box, QStringLiteral("Checked again, round 2")},
        {"letter spacing", spaced, box, QStringLiteral("Checked again, round 2")},
        {"another family", family, box, QStringLiteral("Checked again, round 2")},
        {"the first again", Theme::font(11.5), box, QStringLiteral("Checked again, round 1")},
    };
    QImage last;
    for (const Drawing& step : steps) {
        const QImage fresh = drawn(step, false);
        EXPECT_TRUE(drawn(step, true) == fresh) << step.name;
        EXPECT_FALSE(fresh == last) << step.name << " changes nothing drawn";
        last = fresh;
    }
}

// The kept cut and advance are QFontMetricsF's after each change of text, font, room and mode.
TEST(OneLineText, EachChangeOfTheTextFontOrRoomMeasuresAfresh)
{
    struct Step {
        const char* name;
        QFont font;
        QString text;
        qreal room;
        Qt::TextElideMode mode;
    };
    const QString long1 = QStringLiteral("Checked again after the export finished under load, round 1");
    const QString long2 = QStringLiteral("Checked again after the export finished under load, round 22");
    const std::vector<Step> steps{
        {"first", Theme::font(11.5), long1, 120.5, Qt::ElideRight},
        {"another text", Theme::font(11.5), QStringLiteral("Merged"), 120.5, Qt::ElideRight},
        {"a longer text", Theme::font(11.5), long2, 120.5, Qt::ElideRight},
        {"less room", Theme::font(11.5), long2, 80.25, Qt::ElideRight},
        {"a sixty-fourth less room", Theme::font(11.5), long2, 80.25 - 1.0 / 64, Qt::ElideRight},
        {"a larger font", Theme::font(13), long2, 80.25, Qt::ElideRight},
        {"a bolder font", Theme::font(13, QFont::Bold), long2, 80.25, Qt::ElideRight},
        {"cut in the middle", Theme::font(13, QFont::Bold), long2, 80.25, Qt::ElideMiddle},
        {"a font in points", inPoints(9), long2, 80.25, Qt::ElideMiddle},
        {"the first again", Theme::font(11.5), long1, 120.5, Qt::ElideRight},
    };
    for (const Step& step : steps) {
        const QFontMetricsF metrics(step.font);
        EXPECT_EQ(OneLineText::elided(step.font, step.text, step.room, step.mode), metrics.elidedText(step.text, step.mode, step.room))
            << step.name;
        EXPECT_EQ(OneLineText::advance(step.font, step.text), metrics.horizontalAdvance(step.text)) << step.name;
    }
}

} // namespace
