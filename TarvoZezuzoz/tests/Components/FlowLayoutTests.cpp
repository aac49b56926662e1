#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A row of fixed-size chips, 40 by 20, in a layout with 8 between chips and 4 between lines.
class Flow : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = new FlowLayout(&row);
        layout->setSpacing(8);
        layout->setLineSpacing(4);
        for (int i = 0; i < 5; ++i) {
            auto* chip = new QWidget(&row);
            chip->setFixedSize(40, 20);
            layout->addWidget(chip);
            chips.push_back(chip);
        }
    }

    // The chips' frames once the row is laid out at this width.
    std::vector<QRect> framesAt(int width)
    {
        layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
        std::vector<QRect> frames;
        for (const QWidget* chip : chips)
            frames.push_back(chip->isHidden() ? QRect() : chip->geometry());
        return frames;
    }

    QWidget row;
    FlowLayout* layout = nullptr;
    std::vector<QWidget*> chips;
};

struct WidthRow {
    int width;
    int height;
};

TEST_F(Flow, HeightGrowsAsTheWidthShrinks)
{
    ASSERT_TRUE(layout->hasHeightForWidth());
    // Five chips: one line, two lines of three and two, three lines of two, five lines of one.
    for (const WidthRow& expected : {WidthRow{232, 20}, WidthRow{136, 44}, WidthRow{100, 68}, WidthRow{60, 116}, WidthRow{40, 116}}) {
        EXPECT_EQ(layout->heightForWidth(expected.width), expected.height) << "at width " << expected.width;
    }
    EXPECT_EQ(layout->sizeHint(), QSize(232, 20));
    EXPECT_EQ(layout->minimumSize(), QSize(40, 20));
}

TEST_F(Flow, ItemsWrapOntoNewLines)
{
    EXPECT_EQ(framesAt(100), (std::vector<QRect>{QRect(0, 0, 40, 20), QRect(48, 0, 40, 20), QRect(0, 24, 40, 20),
                                                  QRect(48, 24, 40, 20), QRect(0, 48, 40, 20)}));
}

TEST_F(Flow, HiddenItemsTakeNoRoom)
{
    chips[1]->hide();
    layout->invalidate();
    EXPECT_EQ(layout->heightForWidth(100), 44);
    EXPECT_EQ(layout->sizeHint(), QSize(184, 20));
    const auto frames = framesAt(100);
    EXPECT_EQ(frames[0], QRect(0, 0, 40, 20));
    EXPECT_EQ(frames[2], QRect(48, 0, 40, 20));
    EXPECT_EQ(frames[3], QRect(0, 24, 40, 20));
    EXPECT_EQ(frames[4], QRect(48, 24, 40, 20));
}

TEST_F(Flow, AnItemAlignedToTheCentreSitsInTheMiddleOfItsLine)
{
    for (QWidget* shorter : {chips[1], chips[2]})
        shorter->setFixedHeight(10);
    layout->setAlignment(chips[1], Qt::AlignVCenter);
    const auto frames = framesAt(100);
    EXPECT_EQ(frames[1], QRect(48, 5, 40, 10));
    EXPECT_EQ(frames[2], QRect(0, 24, 40, 10));
}

TEST_F(Flow, MarginsAreKeptAroundTheLines)
{
    layout->setContentsMargins(10, 6, 10, 6);
    EXPECT_EQ(layout->heightForWidth(120), 68 + 12);
    EXPECT_EQ(framesAt(120)[0], QRect(10, 6, 40, 20));
}

// A label held to a narrow line wraps its words and grows taller, and the line grows with it.
TEST(FlowLayoutPage, AWrappingLabelGrowsItsLine)
{
    QWidget row;
    auto* layout = new FlowLayout(&row);
    auto* label = new QLabel(QStringLiteral("a label long enough to need more than one line when narrow"), &row);
    label->setWordWrap(true);
    layout->addWidget(label);
    const int wide = layout->heightForWidth(2000);
    EXPECT_GT(layout->heightForWidth(80), wide);
}

// Inside a page's own layout, the row's lines decide the page's height at each width.
TEST(FlowLayoutPage, APageGrowsWhenItNarrows)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QWidget(&page);
    auto* flow = new FlowLayout(row);
    for (int i = 0; i < 6; ++i) {
        auto* chip = new QWidget(row);
        chip->setFixedSize(50, 24);
        flow->addWidget(chip);
    }
    column->addWidget(row);
    ASSERT_TRUE(page.hasHeightForWidth());
    EXPECT_EQ(page.heightForWidth(400), 24);
    EXPECT_EQ(page.heightForWidth(120), 24 * 3 + 8 * 2);

    page.resize(120, page.heightForWidth(120));
    page.show();
    column->activate();
    EXPECT_EQ(row->geometry().height(), 24 * 3 + 8 * 2);
    EXPECT_EQ(flow->itemAt(2)->geometry().topLeft(), QPoint(0, 32));
}

} // namespace
