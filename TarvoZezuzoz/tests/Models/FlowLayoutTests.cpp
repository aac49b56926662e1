#include <TarvoZezuzoz/Models/FlowLayout.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A child with a fixed ideal size that, held to a narrower width, wraps its text and grows taller.
FlowLayout::Measure child(qreal width, qreal height, int* measured = nullptr)
{
    return [width, height, measured](std::optional<qreal> heldTo) {
        if (measured)
            ++*measured;
        if (!heldTo)
            return QSizeF(width, height);
        return QSizeF(*heldTo, height * 2);
    };
}

std::vector<FlowLayout::Measure> children(std::initializer_list<qreal> widths, qreal height = 20)
{
    std::vector<FlowLayout::Measure> list;
    for (const qreal width : widths)
        list.push_back(child(width, height));
    return list;
}

struct FlowRow {
    const char* label;
    FlowLayout layout;
    std::vector<FlowLayout::Measure> children;
    std::optional<qreal> width;
    QSizeF size;
    std::vector<QRectF> frames;
};

class FlowLayoutRows : public testing::TestWithParam<FlowRow> {};

TEST_P(FlowLayoutRows, SizeAndFrames)
{
    const auto& row = GetParam();
    EXPECT_EQ(row.layout.sizeThatFits(row.width, row.children), row.size);
    if (row.width) {
        EXPECT_EQ(row.layout.place(QRectF(0, 0, *row.width, 500), row.children), row.frames);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FlowLayoutRows,
    testing::Values(FlowRow{"noChildren", FlowLayout{8, std::nullopt}, {}, 100, QSizeF(0, 0), {}},
        FlowRow{"twoShareALine", FlowLayout{8, std::nullopt}, children({40, 40, 40}), 100, QSizeF(88, 48),
            {QRectF(0, 0, 40, 20), QRectF(48, 0, 40, 20), QRectF(0, 28, 40, 20)}},
        FlowRow{"lineSpacingOfItsOwn", FlowLayout{8, 4}, children({40, 40, 40}), 100, QSizeF(88, 44),
            {QRectF(0, 0, 40, 20), QRectF(48, 0, 40, 20), QRectF(0, 24, 40, 20)}},
        FlowRow{"exactFitStays", FlowLayout{10, std::nullopt}, children({45, 45}), 100, QSizeF(100, 20),
            {QRectF(0, 0, 45, 20), QRectF(55, 0, 45, 20)}},
        FlowRow{"wideChildAloneAtLineWidth", FlowLayout{8, std::nullopt}, children({30, 150, 30}), 100,
            QSizeF(100, 20 + 8 + 40 + 8 + 20),
            {QRectF(0, 0, 30, 20), QRectF(0, 28, 100, 40), QRectF(0, 76, 30, 20)}},
        FlowRow{"tallestChildSetsTheLine", FlowLayout{8, std::nullopt},
            {child(40, 10), child(40, 30), child(40, 10)}, 100, QSizeF(88, 48),
            {QRectF(0, 0, 40, 10), QRectF(48, 0, 40, 30), QRectF(0, 38, 40, 10)}},
        FlowRow{"openWidthOneLine", FlowLayout{8, std::nullopt}, children({40, 40, 40, 400}), std::nullopt,
            QSizeF(544, 20), {}}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(FlowLayout, PlacesInsideTheBoundsOrigin)
{
    const FlowLayout layout{8, std::nullopt};
    const auto frames = layout.place(QRectF(10, 5, 100, 100), children({40, 40, 40}));
    EXPECT_EQ(frames, (std::vector{QRectF(10, 5, 40, 20), QRectF(58, 5, 40, 20), QRectF(10, 33, 40, 20)}));
}

TEST(FlowLayout, MeasuresOnceOrTwiceWhenTooWide)
{
    int narrow = 0;
    int wide = 0;
    const FlowLayout layout{8, std::nullopt};
    const std::vector<FlowLayout::Measure> list{child(40, 20, &narrow), child(300, 20, &wide)};
    layout.sizeThatFits(100, list);
    EXPECT_EQ(narrow, 1);
    EXPECT_EQ(wide, 2);
}

} // namespace
