// Figures that change keep their width: every digit takes the widest digit's slot, whatever the
// font's own digits are, and the label draws the whole text in its pieces.

#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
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

// As rich text the digits take the same slots, and the text itself, markup characters and all, is
// what a reader selects and copies.
TEST(EqualDigits, RichTextSetsEachDigitInTheWidestDigitsSlotAndKeepsTheText)
{
    const QFont font = proportionalDigitsFont();
    ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("Inter")) << "the test needs the Inter font (fonts-inter)";
    const QString text = QStringLiteral("<b>1.10.7 & 0</b>");
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setHtml(EqualDigitsLabel::richText(font, text));
    document.adjustSize();
    EXPECT_EQ(document.toPlainText(), text);
    const QTextLine line = document.firstBlock().layout()->lineAt(0);
    const double slot = EqualDigitsLabel::advance(font, QStringLiteral("0"));
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!text[at].isDigit())
            continue;
        SCOPED_TRACE(at);
        EXPECT_NEAR(line.cursorToX(int(at) + 1) - line.cursorToX(int(at)), slot, 0.01);
    }
    EXPECT_EQ(EqualDigitsLabel::richText(font, QStringLiteral("v.")), QStringLiteral("v."));
}

} // namespace
} // namespace equaldigitstest
