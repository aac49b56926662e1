// A toolbar with room shows every command; a narrower one folds the commands from the end behind
// its More button and never ends its row on a divider.

#include <TarvoZezuzoz/Components/FoldingToolbar.h>

#include <gtest/gtest.h>

#include <vector>

namespace foldingtoolbartest {
namespace {

using Measure = FoldingToolbar::Measure;

TEST(FoldingToolbar, ShowsWhatFitsBesideTheMoreButton)
{
    const Measure button{26, false};
    const Measure divider{9, true};
    // 26 + 26 + 9 + 26 + 26 + 26 = 139 wide.
    const std::vector<Measure> row{button, button, divider, button, button, button};
    struct Case {
        const char* name;
        std::vector<Measure> entries;
        int room;
        std::size_t shown;
    };
    const Case cases[] = {
        {"room for all", row, 200, 6},
        {"exactly enough", row, 139, 6},
        {"one short: the last two fold to make room for the More button", row, 138, 4},
        {"a divider never ends the row", row, 100, 2},
        {"room for the More button alone", row, 40, 0},
        {"less room than the More button", row, 10, 0},
        {"nothing to place", {}, 0, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(FoldingToolbar::shownCount(each.entries, each.room, 26), each.shown);
    }
}

} // namespace
} // namespace foldingtoolbartest
