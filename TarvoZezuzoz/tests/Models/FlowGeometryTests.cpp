#include <TarvoZezuzoz/Models/FlowGeometry.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A child with a fixed ideal size that, held to a narrower width, wraps its text and grows taller.
FlowGeometry::Measure child(qreal width, qreal height, int* measured = nullptr)
{
    return [width, height, measured](std::optional<qreal> heldTo) {
        if (measured)
            ++*measured;
        if (!heldTo)
            return QSizeF(width, height);
        return QSizeF(*heldTo, height * 2);
    };
}

std::vector<FlowGeometry::Measure> children(std::initializer_list<qreal> widths, qreal height = 20)
{
    std::vector<FlowGeometry::Measure> list;
    for (const qreal width : widths)
        list.push_back(child(width, height));
    return list;
}

struct FlowRow {
    const char* label;
    FlowGeometry layout;
    std::vector<FlowGeometry::Measure> children;
    std::optional<qreal> width;
    QSizeF size;
    std::vector<QRectF> frames;
};

void PrintTo(const FlowRow& row, std::ostream* out)
{
    *out << row.label;
}

class FlowGeometryRows : public testing::TestWithParam<FlowRow> {};

TEST_P(FlowGeometryRows, SizeAndFrames)
{
    const auto& row = GetParam();
    EXPECT_EQ(row.layout.sizeThatFits(row.width, row.children), row.size);
    if (row.width) {
        EXPECT_EQ(row.layout.place(QRectF(0, 0, *row.width, 500), row.children), row.frames);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FlowGeometryRows,
    testing::Values(FlowRow{"noChildren", FlowGeometry{8, std::nullopt}, {}, 100, QSizeF(0, 0), {}},
        FlowRow{"twoShareALine", FlowGeometry{8, std::nullopt}, children({40, 40, 40}), 100, QSizeF(88, 48),
            {QRectF(0, 0, 40, 20), QRectF(48, 0, 40, 20), QRectF(0, 28, 40, 20)}},
        FlowRow{"lineSpacingOfItsOwn", FlowGeometry{8, 4}, children({40, 40, 40}), 100, QSizeF(88, 44),
            {QRectF(0, 0, 40, 20), QRectF(48, 0, 40, 20), QRectF(0, 24, 40, 20)}},
        FlowRow{"exactFitStays", FlowGeometry{10, std::nullopt}, children({45, 45}), 100, QSizeF(100, 20),
            {QRectF(0, 0, 45, 20), QRectF(55, 0, 45, 20)}},
        FlowRow{"wideChildAloneAtLineWidth", FlowGeometry{8, std::nullopt}, children({30, 150, 30}), 100,
            QSizeF(100, 20 + 8 + 40 + 8 + 20), {QRectF(0, 0, 30, 20), QRectF(0, 28, 100, 40), QRectF(0, 76, 30, 20)}},
        FlowRow{"tallestChildSetsTheLine", FlowGeometry{8, std::nullopt}, {child(40, 10), child(40, 30), child(40, 10)},
            100, QSizeF(88, 48), {QRectF(0, 0, 40, 10), QRectF(48, 0, 40, 30), QRectF(0, 38, 40, 10)}},
        FlowRow{"trailingLinesEndAtTheEdge", FlowGeometry{8, std::nullopt, true}, children({40, 40, 30}), 100, QSizeF(88, 48),
            {QRectF(12, 0, 40, 20), QRectF(60, 0, 40, 20), QRectF(70, 28, 30, 20)}},
        FlowRow{"trailingWideChildStaysAtLineWidth", FlowGeometry{8, std::nullopt, true}, children({150, 30}), 100,
            QSizeF(100, 40 + 8 + 20), {QRectF(0, 0, 100, 40), QRectF(70, 48, 30, 20)}},
        FlowRow{"openWidthOneLine", FlowGeometry{8, std::nullopt}, children({40, 40, 40, 400}), std::nullopt,
            QSizeF(544, 20), {}}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(FlowGeometry, PlacesInsideTheBoundsOrigin)
{
    const FlowGeometry layout{8, std::nullopt};
    const auto frames = layout.place(QRectF(10, 5, 100, 100), children({40, 40, 40}));
    EXPECT_EQ(frames, (std::vector{QRectF(10, 5, 40, 20), QRectF(58, 5, 40, 20), QRectF(10, 33, 40, 20)}));
}

TEST(FlowGeometry, MeasuresOnceOrTwiceWhenTooWide)
{
    int narrow = 0;
    int wide = 0;
    const FlowGeometry layout{8, std::nullopt};
    const std::vector<FlowGeometry::Measure> list{child(40, 20, &narrow), child(300, 20, &wide)};
    layout.sizeThatFits(100, list);
    EXPECT_EQ(narrow, 1);
    EXPECT_EQ(wide, 2);
}

} // namespace
