// Where the diff files view puts everything: blocks of each file in order, cards under their rows,
// folded files, what lies under a point, and the rules for picked rows, the "+" and gutter drags.

#include <TarvoZezuzoz/Models/Diff/DiffFilesLayout.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BlockKind = DiffFilesLayout::Block::Kind;

struct BlockShape {
    BlockKind kind;
    std::size_t firstRow = 0;
    std::size_t endRow = 0;
    double height = 0;

    friend bool operator==(const BlockShape&, const BlockShape&) = default;
};

std::vector<BlockShape> blockShapesOf(const DiffFilesLayout::Layout& layout)
{
    std::vector<BlockShape> shapes;
    for (const DiffFilesLayout::Block& block : layout.blocks())
        shapes.push_back({block.kind, block.firstRow, block.endRow, block.height});
    return shapes;
}

std::ostream& operator<<(std::ostream& out, const BlockShape& shape)
{
    return out << int(shape.kind) << " [" << shape.firstRow << "," << shape.endRow << ") " << shape.height;
}

} // namespace

TEST(DiffFilesLayoutBlocks, FilesHunksRowsAndCardsInOrder)
{
    using Cards = std::map<std::size_t, std::vector<double>>;
    struct Case {
        const char* name;
        DiffFilesLayout::FileShape file;
        std::vector<BlockShape> blocks;
    };
    const std::vector<Case> cases{
        {"one hunk, no cards",
         {{10}, false, {}},
         {{BlockKind::fileHeader, 0, 0, 34},
          {BlockKind::hunkHeader, 0, 0, 28},
          {BlockKind::rows, 0, 10, 200},
          {BlockKind::gap, 0, 0, 24}}},
        {"a card on row 4 cuts the rows after it",
         {{10}, false, Cards{{4, {50}}}},
         {{BlockKind::fileHeader, 0, 0, 34},
          {BlockKind::hunkHeader, 0, 0, 28},
          {BlockKind::rows, 0, 5, 100},
          {BlockKind::cards, 4, 5, 66},
          {BlockKind::rows, 5, 10, 100},
          {BlockKind::gap, 0, 0, 24}}},
        {"two cards under one row stack with spacing",
         {{3}, false, Cards{{2, {40, 20}}}},
         {{BlockKind::fileHeader, 0, 0, 34},
          {BlockKind::hunkHeader, 0, 0, 28},
          {BlockKind::rows, 0, 3, 60},
          {BlockKind::cards, 2, 3, 84},
          {BlockKind::gap, 0, 0, 24}}},
        {"a card past the last row sits under the last row",
         {{2, 2}, false, Cards{{99, {10}}}},
         {{BlockKind::fileHeader, 0, 0, 34},
          {BlockKind::hunkHeader, 0, 0, 28},
          {BlockKind::rows, 0, 2, 40},
          {BlockKind::hunkHeader, 2, 2, 28},
          {BlockKind::rows, 2, 4, 40},
          {BlockKind::cards, 3, 4, 26},
          {BlockKind::gap, 0, 0, 24}}},
        {"a hunk without lines has its header alone",
         {{2, 0, 1}, false, {}},
         {{BlockKind::fileHeader, 0, 0, 34},
          {BlockKind::hunkHeader, 0, 0, 28},
          {BlockKind::rows, 0, 2, 40},
          {BlockKind::hunkHeader, 2, 2, 28},
          {BlockKind::hunkHeader, 2, 2, 28},
          {BlockKind::rows, 2, 3, 20},
          {BlockKind::gap, 0, 0, 24}}},
        {"folded: the header alone, cards hidden", {{10}, true, Cards{{4, {50}}}}, {{BlockKind::fileHeader, 0, 0, 34}}},
        {"no hunks: a placeholder",
         {{}, false, Cards{{0, {50}}}},
         {{BlockKind::fileHeader, 0, 0, 34}, {BlockKind::placeholder, 0, 0, 100}}},
    };
    for (const Case& item : cases) {
        const DiffFilesLayout::Layout layout({item.file});
        EXPECT_EQ(blockShapesOf(layout), item.blocks) << item.name;
        double height = 0;
        for (const BlockShape& shape : item.blocks)
            height += shape.height;
        EXPECT_EQ(layout.height(), height) << item.name;
    }
}

TEST(DiffFilesLayoutBlocks, BlocksFollowEachOtherWithoutGaps)
{
    const DiffFilesLayout::Layout layout(
        {{{3, 4}, false, {{1, {30}}}}, {{}, false, {}}, {{5}, true, {}}, {{2}, false, {}}});
    double top = 0;
    for (const DiffFilesLayout::Block& block : layout.blocks()) {
        EXPECT_EQ(block.top, top);
        top = block.bottom();
    }
    EXPECT_EQ(layout.fileTop(0), 0);
    EXPECT_EQ(layout.fileTop(1), 34 + 28 + 40 + 46 + 20 + 28 + 80 + 24);
    EXPECT_EQ(layout.fileTop(2), layout.fileTop(1) + 134);
    EXPECT_EQ(layout.fileTop(3), layout.fileTop(2) + 34);
    EXPECT_EQ(layout.fileTop(4), layout.height());
}

TEST(DiffFilesLayoutHits, WhatLiesUnderAPoint)
{
    // File 0: header 0-34, hunk 34-62, rows 0..1 62-102, cards 102-128, rows 2..3 128-168, gap 168-192.
    // File 1 (folded): header 192-226.
    const DiffFilesLayout::Layout layout({{{4}, false, {{1, {10}}}}, {{5}, true, {}}});
    struct Case {
        double y;
        std::optional<DiffFilesLayout::Hit> hit;
    };
    const std::vector<Case> cases{
        {-1, std::nullopt},
        {0, DiffFilesLayout::Hit{BlockKind::fileHeader, 0, 0, std::nullopt}},
        {40, DiffFilesLayout::Hit{BlockKind::hunkHeader, 0, 0, std::nullopt}},
        {62, DiffFilesLayout::Hit{BlockKind::rows, 0, 0, 0}},
        {81.9, DiffFilesLayout::Hit{BlockKind::rows, 0, 0, 0}},
        {82, DiffFilesLayout::Hit{BlockKind::rows, 0, 0, 1}},
        {110, DiffFilesLayout::Hit{BlockKind::cards, 0, 0, std::nullopt}},
        {128, DiffFilesLayout::Hit{BlockKind::rows, 0, 0, 2}},
        {167, DiffFilesLayout::Hit{BlockKind::rows, 0, 0, 3}},
        {170, DiffFilesLayout::Hit{BlockKind::gap, 0, 0, std::nullopt}},
        {200, DiffFilesLayout::Hit{BlockKind::fileHeader, 1, 0, std::nullopt}},
        {226, std::nullopt},
    };
    for (const Case& item : cases)
        EXPECT_EQ(layout.hit(item.y), item.hit) << item.y;

    EXPECT_EQ(layout.rowTop(0, 0), 62);
    EXPECT_EQ(layout.rowTop(0, 2), 128);
    EXPECT_EQ(layout.rowTop(0, 4), std::nullopt);
    EXPECT_EQ(layout.rowTop(1, 0), std::nullopt) << "folded";
    ASSERT_NE(layout.cardsUnder(0, 1), nullptr);
    EXPECT_EQ(layout.cardsUnder(0, 1)->top, 102);
    EXPECT_EQ(layout.cardsUnder(0, 2), nullptr);
    EXPECT_EQ(layout.fileAt(-5), 0u);
    EXPECT_EQ(layout.fileAt(191), 0u);
    EXPECT_EQ(layout.fileAt(192), 1u);
    EXPECT_EQ(layout.fileAt(5000), 1u);
    EXPECT_EQ(DiffFilesLayout::Layout().fileAt(0), std::nullopt);
}

TEST(DiffFilesLayoutCards, HeightsAndRows)
{
    EXPECT_EQ(DiffFilesLayout::cardsHeight({}, 8), 0);
    EXPECT_EQ(DiffFilesLayout::cardsHeight({50}, 8), 66);
    EXPECT_EQ(DiffFilesLayout::cardsHeight({50, 30, 20}, 8), 132);
    EXPECT_EQ(DiffFilesLayout::cardsHeight({-5}, 8), 16) << "a negative height counts as none";
    EXPECT_EQ(DiffFilesLayout::cardRow(3, 10), 3u);
    EXPECT_EQ(DiffFilesLayout::cardRow(10, 10), 9u);
    EXPECT_EQ(DiffFilesLayout::cardRow(0, 0), std::nullopt);
}

TEST(DiffFilesLayoutMarks, PickedRows)
{
    struct Case {
        const char* name;
        std::optional<LineSelection> selection;
        std::vector<std::int64_t> picked;
    };
    const std::vector<Case> cases{
        {"none", std::nullopt, {}},
        {"downwards", LineSelection{"a.ts", 2, 4}, {2, 3, 4}},
        {"upwards picks the same", LineSelection{"a.ts", 4, 2}, {2, 3, 4}},
        {"one row", LineSelection{"a.ts", 5, 5}, {5}},
        {"another file", LineSelection{"b.ts", 2, 4}, {}},
    };
    for (const Case& item : cases) {
        std::vector<std::int64_t> picked;
        for (std::int64_t row = 0; row < 8; ++row) {
            if (DiffFilesLayout::picked(item.selection, "a.ts", row))
                picked.push_back(row);
        }
        EXPECT_EQ(picked, item.picked) << item.name;
    }
}

TEST(DiffFilesLayoutMarks, WhereThePlusShows)
{
    const LineSelection selection{"a.ts", 6, 2};
    struct Case {
        const char* name;
        DiffFilesLayout::PlusInputs inputs;
        std::vector<std::int64_t> rows;
    };
    const std::vector<Case> cases{
        {"nothing", {std::nullopt, "a.ts", std::nullopt, false, false, false}, {}},
        {"hovered", {std::nullopt, "a.ts", 3, false, false, false}, {3}},
        {"the selection's bottom row, whichever end it began",
         {selection, "a.ts", std::nullopt, false, false, false},
         {6}},
        {"hovered and the bottom row", {selection, "a.ts", 1, false, false, false}, {1, 6}},
        {"composing: the hovered row only", {selection, "a.ts", 1, false, false, true}, {1}},
        {"a selection in another file", {selection, "b.ts", std::nullopt, false, false, false}, {}},
        {"dragging", {selection, "a.ts", 1, false, true, false}, {}},
        {"read-only", {selection, "a.ts", 1, true, false, false}, {}},
    };
    for (const Case& item : cases) {
        std::vector<std::int64_t> rows;
        for (std::int64_t row = 0; row < 10; ++row) {
            if (DiffFilesLayout::showsPlus(item.inputs, row))
                rows.push_back(row);
        }
        EXPECT_EQ(rows, item.rows) << item.name;
    }
}

TEST(DiffFilesLayoutDrags, SelectionsFollowThePointer)
{
    using DiffFilesLayout::DragState;
    const LineSelection here{"a.ts", 5, 7};
    const LineSelection there{"b.ts", 5, 7};
    struct Case {
        const char* name;
        DragState before;
        std::int64_t row;
        bool shift;
        DragState after;
    };
    const std::vector<Case> cases{
        {"a click starts a one-row selection",
         {std::nullopt, false, false},
         3,
         false,
         {LineSelection{"a.ts", 3, 3}, true, false}},
        {"a new selection closes the composer",
         {here, false, true},
         3,
         false,
         {LineSelection{"a.ts", 3, 3}, true, false}},
        {"above the file holds to row 0",
         {std::nullopt, false, false},
         -3,
         false,
         {LineSelection{"a.ts", 0, 0}, true, false}},
        {"past the file holds to its last row",
         {std::nullopt, false, false},
         500,
         false,
         {LineSelection{"a.ts", 119, 119}, true, false}},
        {"Shift on the same file moves the head",
         {here, false, true},
         9,
         true,
         {LineSelection{"a.ts", 5, 9}, true, true}},
        {"Shift on another file starts anew",
         {there, false, true},
         9,
         true,
         {LineSelection{"a.ts", 9, 9}, true, false}},
        {"a drag under way moves the head", {here, true, true}, 2, false, {LineSelection{"a.ts", 5, 2}, true, true}},
        {"a drag under way holds the head to the file",
         {here, true, false},
         -1,
         false,
         {LineSelection{"a.ts", 5, 0}, true, false}},
        {"a drag under way on another file changes nothing", {there, true, false}, 2, false, {there, true, false}},
    };
    for (const Case& item : cases)
        EXPECT_EQ(DiffFilesLayout::dragTo(item.before, item.row, "a.ts", 120, item.shift), item.after) << item.name;
    EXPECT_EQ(DiffFilesLayout::dragTo({std::nullopt, false, false}, 0, "a.ts", 0, false),
              (DragState{std::nullopt, false, false}))
        << "a file without rows";
}

TEST(DiffFilesLayoutCollapsed, WhatAFileWithoutHunksShows)
{
    using DiffFilesLayout::Collapsed;
    using DiffFilesLayout::collapsed;
    EXPECT_EQ(collapsed(15, true, false), (Collapsed{"No text changes to show", false}));
    EXPECT_EQ(collapsed(15, true, true), (Collapsed{"No text changes to show", false}));
    EXPECT_EQ(collapsed(15, false, false), (Collapsed{"Collapsed: 15 changed lines", true}));
    EXPECT_EQ(collapsed(15, false, true), (Collapsed{"Loading 15 lines\u2026", false, true}));
}
