#include <TarvoZezuzoz/Models/TaskKeyNav.h>

#include <gtest/gtest.h>

namespace TaskKeyNavTests {

using TaskKeyNav::Direction;
using TaskKeyNav::Layout;

struct MoveRow {
    const char* name;
    Layout layout;
    std::optional<std::string> from;
    Direction direction;
    std::optional<std::string> to;
};

class CursorMove : public ::testing::TestWithParam<MoveRow> {};

TEST_P(CursorMove, LandsWhereTheKeyPoints)
{
    EXPECT_EQ(TaskKeyNav::move(GetParam().direction, GetParam().from, GetParam().layout), GetParam().to);
}

const Layout abc = Layout::list({"a", "b", "c"});
const Layout board = Layout::board({{"a", "b"}, {}, {"c"}});

INSTANTIATE_TEST_SUITE_P(
    KeyNav, CursorMove,
    ::testing::Values(MoveRow{"NoCursorTakesTheFirst", abc, std::nullopt, Direction::up, "a"},
                      MoveRow{"UnknownCursorTakesTheFirst", abc, "x", Direction::down, "a"},
                      MoveRow{"UpStopsAtTheTop", abc, "a", Direction::up, "a"},
                      MoveRow{"DownStopsAtTheBottom", abc, "c", Direction::down, "c"},
                      MoveRow{"DownStepsOne", abc, "a", Direction::down, "b"},
                      MoveRow{"AListHasNoColumns", abc, "b", Direction::right, "b"},
                      MoveRow{"RightSkipsAnEmptyColumnAndClampsTheRow", board, "b", Direction::right, "c"},
                      MoveRow{"RightAtTheLastColumnStays", board, "c", Direction::right, "c"},
                      MoveRow{"LeftAtTheFirstColumnStays", board, "a", Direction::left, "a"},
                      MoveRow{"DownStaysInItsColumn", board, "b", Direction::down, "b"},
                      MoveRow{"LeftKeepsTheRowWhereItCan", Layout::board({{"a", "b"}, {"c", "d"}}), "d", Direction::left, "b"},
                      MoveRow{"NoTasksNoCursor", Layout::board({{}, {}, {}}), "a", Direction::down, std::nullopt},
                      MoveRow{"BoardWithoutCursorTakesTheLeftmostTop", Layout::board({{}, {"m"}}), std::nullopt, Direction::left, "m"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyNavLayout, FlatAndEmpty)
{
    EXPECT_TRUE(Layout::empty().isEmpty());
    EXPECT_TRUE(Layout::board({{}, {}, {}}).isEmpty());
    EXPECT_EQ(board.flat(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(board.isEmpty());
}

TEST(KeyNavNeighbour, StopsAtBothEnds)
{
    const std::vector<std::string> list{"a", "b", "c"};
    EXPECT_EQ(TaskKeyNav::neighbour("c", list, true), std::nullopt);
    EXPECT_EQ(TaskKeyNav::neighbour("a", list, false), std::nullopt);
    EXPECT_EQ(TaskKeyNav::neighbour("a", list, true), "b");
    EXPECT_EQ(TaskKeyNav::neighbour("c", list, false), "b");
    EXPECT_EQ(TaskKeyNav::neighbour("x", list, true), std::nullopt);
}

struct SurvivorRow {
    const char* name;
    std::optional<std::string> cursor;
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::optional<std::string> result;
};

class CursorSurvivor : public ::testing::TestWithParam<SurvivorRow> {};

TEST_P(CursorSurvivor, MovesToTheNearestRowThatStayed)
{
    EXPECT_EQ(TaskKeyNav::survivor(GetParam().cursor, GetParam().before, GetParam().after), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(KeyNav, CursorSurvivor,
                         ::testing::Values(SurvivorRow{"StaysOnItsRow", "b", {"a", "b"}, {"b", "a"}, "b"},
                                           SurvivorRow{"NextBelow", "b", {"a", "b", "c", "d"}, {"a", "d"}, "d"},
                                           SurvivorRow{"ElseNearestAbove", "b", {"a", "b", "c", "d"}, {"a"}, "a"},
                                           SurvivorRow{"NoneSurvived", "b", {"a", "b", "c", "d"}, {"e"}, std::nullopt},
                                           SurvivorRow{"NeverAmongTheRows", "x", {"a"}, {"e"}, "e"},
                                           SurvivorRow{"NoCursorTakesTheFirst", std::nullopt, {"a"}, {"e", "f"}, "e"},
                                           SurvivorRow{"EmptyAfter", "a", {"a"}, {}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace TaskKeyNavTests
