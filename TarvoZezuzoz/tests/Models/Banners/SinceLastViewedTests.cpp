// The since-last-viewed banner's texts: the count in the title, the rows listed, the "more" line.

#include <TarvoZezuzoz/Models/Banners/SinceLastViewed.h>

#include <gtest/gtest.h>

namespace {

TEST(SinceLastViewedTexts, CountEveryChangeAndListTheFirst)
{
    struct Row {
        std::size_t changes;
        bool compact;
        std::string title;
        std::size_t rows;
        std::optional<std::string> more;
    };
    const Row rows[] = {
        {1, false, "1 change since you last looked", 1, std::nullopt},
        {2, false, "2 changes since you last looked", 2, std::nullopt},
        {12, false, "12 changes since you last looked", 8, std::nullopt},
        {1, true, "1 change since you last looked", 1, std::nullopt},
        {5, true, "5 changes since you last looked", 1, "+4 more"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title + (row.compact ? " compact" : " full"));
        EXPECT_EQ(SinceLastViewed::title(row.changes), row.title);
        EXPECT_EQ(SinceLastViewed::listedRows(row.changes, row.compact), row.rows);
        EXPECT_EQ(SinceLastViewed::moreLine(row.changes, row.compact), row.more);
    }
}

} // namespace
