#include <TarvoZezuzoz/Platform/AppStyle.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/ImageDifference.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace appstyletests {

double luminance(QColor color)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(QColor first, QColor second)
{
    const double one = luminance(first);
    const double other = luminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// The strongest contrast any pixel of the button's mark has against the window behind it.
double markContrast(QAbstractButton& button, QStyle::SubElement indicator)
{
    button.ensurePolished();
    button.resize(button.sizeHint());
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    const QColor window = button.palette().color(QPalette::Window);
    image.fill(window);
    button.render(&image, {}, {}, QWidget::DrawChildren);
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect mark = button.style()->subElementRect(indicator, &option, &button) & image.rect();
    double best = 1;
    for (int y = mark.top(); y <= mark.bottom(); ++y)
        for (int x = mark.left(); x <= mark.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), window));
    return best;
}

struct MarkCase {
    const char* name;
    Scheme scheme;
    bool radio;
    bool checked;
};

class AppStyleMarks : public ::testing::TestWithParam<MarkCase> {};

// A mark a person cannot see is a setting they cannot find: its outline or fill stands out from the
// window at the contrast asked of controls (3:1), in both schemes, on or off.
TEST_P(AppStyleMarks, StandOutFromTheWindow)
{
    const MarkCase& row = GetParam();
    AppStyle style;
    std::unique_ptr<QAbstractButton> button;
    if (row.radio)
        button = std::make_unique<QRadioButton>(QStringLiteral("Grade each built change"));
    else
        button = std::make_unique<QCheckBox>(QStringLiteral("Grade each built change"));
    button->setStyle(&style);
    button->setPalette(Theme::palette(row.scheme));
    button->setChecked(row.checked);
    const QStyle::SubElement indicator = row.radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    EXPECT_GE(markContrast(*button, indicator), 3.0);
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, AppStyleMarks,
    ::testing::Values(MarkCase{"lightCheckOff", Scheme::light, false, false},
        MarkCase{"lightCheckOn", Scheme::light, false, true}, MarkCase{"darkCheckOff", Scheme::dark, false, false},
        MarkCase{"darkCheckOn", Scheme::dark, false, true}, MarkCase{"darkRadioOff", Scheme::dark, true, false},
        MarkCase{"darkRadioOn", Scheme::dark, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppStyleColors, DisabledMarksUseTheDisabledText)
{
    const QPalette palette = Theme::palette(Scheme::dark);
    const IndicatorColors colors = indicatorColors(palette, QStyle::State_None);
    EXPECT_EQ(colors.border, palette.color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(colors.fill, palette.color(QPalette::Disabled, QPalette::Base));
}

QImage drawnButton(QToolButton& button)
{
    button.resize(button.sizeHint());
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(button.palette().color(QPalette::Window));
    button.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// A menu button's text ("You" beside the goal's lead) is never drawn under its arrow: the text's
// pixels all lie left of the arrow's room, and the arrow is drawn in that room.
TEST(AppStyleMenuButton, KeepsItsArrowBesideItsText)
{
    AppStyle style;
    QToolButton button;
    button.setStyle(&style);
    button.setPalette(Theme::palette(Scheme::light));
    button.setPopupMode(QToolButton::InstantPopup);
    button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    QMenu menu;
    menu.addAction(QStringLiteral("Mira"));
    button.setMenu(&menu);
    button.setText(QStringLiteral("You"));
    const QImage withText = drawnButton(button);
    button.setText(QStringLiteral(" "));
    button.setFixedSize(withText.size());
    const QImage withoutText = drawnButton(button);
    ASSERT_EQ(withText.size(), withoutText.size());
    const int arrowStart = withText.width() - AppStyle::menuArrowRoom + 1;
    int textRight = -1;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            if (withText.pixel(x, y) != withoutText.pixel(x, y))
                textRight = std::max(textRight, x);
    EXPECT_GE(textRight, 0) << "the text is drawn";
    EXPECT_LT(textRight, arrowStart);
    const QColor face = withoutText.pixelColor(arrowStart - 2, withoutText.height() / 2);
    bool arrowDrawn = false;
    for (int y = 0; y < withoutText.height(); ++y)
        for (int x = arrowStart; x < withoutText.width() - 2; ++x)
            arrowDrawn = arrowDrawn || contrast(withoutText.pixelColor(x, y), face) > 1.5;
    EXPECT_TRUE(arrowDrawn);
}

// A page-tall scroll bar is drawn a band at a time, to keep its fills on the window's thread; it
// looks as the style it builds on draws it, within a level of each colour, wherever its handle is.
TEST(AppStyleScrollBar, DrawsAsItsBaseStyleDoes)
{
    AppStyle style;
    QScrollBar bar(Qt::Vertical);
    bar.setStyle(&style);
    bar.resize(14, 637);
    bar.setRange(0, 5000);
    bar.setPageStep(400);
    for (const qreal ratio : {1.0, 2.0})
        for (const int value : {0, 2300, 5000})
            for (const bool pressed : {false, true}) {
                bar.setValue(value);
                bar.setSliderDown(pressed);
                QStyleOptionSlider option;
                option.initFrom(&bar);
                option.orientation = Qt::Vertical;
                option.minimum = bar.minimum();
                option.maximum = bar.maximum();
                option.sliderPosition = bar.sliderPosition();
                option.sliderValue = bar.value();
                option.pageStep = bar.pageStep();
                option.singleStep = bar.singleStep();
                option.subControls = QStyle::SC_All;
                option.activeSubControls = pressed ? QStyle::SC_ScrollBarSlider : QStyle::SC_None;
                if (pressed)
                    option.state |= QStyle::State_Sunken;
                const auto drawn = [&](const QStyle& drawing) {
                    QImage page(QSize(30, 660) * ratio, QImage::Format_ARGB32_Premultiplied);
                    page.setDevicePixelRatio(ratio);
                    page.fill(QColor(250, 249, 247));
                    QPainter painter(&page);
                    painter.translate(8, 9);
                    drawing.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
                    return page;
                };
                EXPECT_LE(largestChannelDifference(drawn(style), drawn(*style.baseStyle())), 1)
                    << "ratio " << ratio << ", value " << value << (pressed ? ", pressed" : "");
            }
}

} // namespace appstyletests
