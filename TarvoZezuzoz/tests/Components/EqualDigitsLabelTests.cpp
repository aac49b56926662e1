// Figures that change keep their width: every digit takes the widest digit's slot, whatever the
// font's own digits are, and the label draws the whole text in its pieces.

#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QtMath>

#include <gtest/gtest.h>

namespace equaldigitstest {
namespace {

// Inter's own digits differ in width (its "1" is narrower than its "0"), so it is the slots that
// make them equal.
QFont proportionalDigitsFont()
{
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(20);
    return font;
}

TEST(EqualDigits, FiguresOfOneLengthTakeOneWidthEvenWhereTheFontsDigitsDiffer)
{
    const QFont font = proportionalDigitsFont();
    ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("Inter")) << "the test needs the Inter font (fonts-inter)";
    const QFontMetricsF metrics(font);
    ASSERT_NE(metrics.horizontalAdvance(QStringLiteral("1 of 1 merged")), metrics.horizontalAdvance(QStringLiteral("0 of 0 merged")));
    EXPECT_DOUBLE_EQ(EqualDigitsLabel::advance(font, QStringLiteral("1 of 1 merged")),
                     EqualDigitsLabel::advance(font, QStringLiteral("0 of 0 merged")));
    EXPECT_DOUBLE_EQ(EqualDigitsLabel::advance(font, QStringLiteral("11 of 18 merged")),
                     EqualDigitsLabel::advance(font, QStringLiteral("40 of 40 merged")));
    EXPECT_DOUBLE_EQ(EqualDigitsLabel::advance(font, QStringLiteral("merged")), metrics.horizontalAdvance(QStringLiteral("merged")));
}

TEST(EqualDigits, TheLabelDrawsItsWholeTextAndSizesToIt)
{
    EqualDigitsLabel label(Theme::textMuted, Theme::font(11.5));
    label.setText(QStringLiteral("12 of 20 merged"));
    label.resize(label.sizeHint());
    EXPECT_EQ(DrawnTexts::of(label).join(QString()), QStringLiteral("12 of 20 merged"));
    EXPECT_GE(label.sizeHint().width(), qFloor(EqualDigitsLabel::advance(label.font(), label.text())));
    EXPECT_EQ(label.sizeHint(), [] {
        EqualDigitsLabel other(Theme::textMuted, Theme::font(11.5));
        other.setText(QStringLiteral("11 of 11 merged"));
        return other.sizeHint();
    }());
}

} // namespace
} // namespace equaldigitstest
