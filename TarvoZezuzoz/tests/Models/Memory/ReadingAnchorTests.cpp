#include <TarvoZezuzoz/Models/Memory/ReadingAnchor.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

TEST(ReadingAnchorTest, theRowAtTheTopEdgeOfTheView)
{
    const std::vector<int> heights{40, 60, 30};
    struct Case {
        const char* name;
        int viewTop;
        std::optional<std::size_t> row;
        int into;
    };
    const std::vector<Case> cases{
        {"the list's top in view", 0, std::nullopt, 0},
        {"the view above the list", -25, std::nullopt, 0},
        {"into the first row", 1, 0, 1},
        {"the last pixel of the first row", 39, 0, 39},
        {"the second row's top edge", 40, 1, 0},
        {"part way into the last row", 110, 2, 10},
        {"past the list's end", 130, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const std::optional<ReadingAnchor::Read> read = ReadingAnchor::rowAtTop(heights, c.viewTop);
        ASSERT_EQ(read.has_value(), c.row.has_value()) << c.name;
        if (!read)
            continue;
        EXPECT_EQ(read->row, *c.row) << c.name;
        EXPECT_EQ(read->into, c.into) << c.name;
    }
    EXPECT_FALSE(ReadingAnchor::rowAtTop({}, 10)) << "no rows";
}

TEST(ReadingAnchorTest, aRowsTopIsTheHeightsBeforeIt)
{
    const std::vector<int> heights{40, 60, 30};
    EXPECT_EQ(ReadingAnchor::topOf(heights, 0), 0);
    EXPECT_EQ(ReadingAnchor::topOf(heights, 2), 100);
    EXPECT_EQ(ReadingAnchor::topOf(heights, 3), 130) << "the end of the list";
}

} // namespace
