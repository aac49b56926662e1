#include <TarvoZezuzoz/Models/KeyNav/TaskKeyNav.h>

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

const Layout threeRowList = Layout::list({"a", "b", "c"});
const Layout threeColumnBoard = Layout::board({{"a", "b"}, {}, {"c"}});

INSTANTIATE_TEST_SUITE_P(
    KeyNav, CursorMove,
    ::testing::Values(MoveRow{"NoCursorTakesTheFirst", threeRowList, std::nullopt, Direction::up, "a"},
                      MoveRow{"UnknownCursorTakesTheFirst", threeRowList, "x", Direction::down, "a"},
                      MoveRow{"UpStopsAtTheTop", threeRowList, "a", Direction::up, "a"},
                      MoveRow{"DownStopsAtTheBottom", threeRowList, "c", Direction::down, "c"},
                      MoveRow{"DownStepsOne", threeRowList, "a", Direction::down, "b"},
                      MoveRow{"AListHasNoColumns", threeRowList, "b", Direction::right, "b"},
                      MoveRow{"RightSkipsAnEmptyColumnAndClampsTheRow", threeColumnBoard, "b", Direction::right, "c"},
                      MoveRow{"RightAtTheLastColumnStays", threeColumnBoard, "c", Direction::right, "c"},
                      MoveRow{"LeftAtTheFirstColumnStays", threeColumnBoard, "a", Direction::left, "a"},
                      MoveRow{"DownStaysInItsColumn", threeColumnBoard, "b", Direction::down, "b"},
                      MoveRow{"LeftKeepsTheRowWhereItCan", Layout::board({{"a", "b"}, {"c", "d"}}), "d", Direction::left, "b"},
                      MoveRow{"NoTasksNoCursor", Layout::board({{}, {}, {}}), "a", Direction::down, std::nullopt},
                      MoveRow{"BoardWithoutCursorTakesTheLeftmostTop", Layout::board({{}, {"m"}}), std::nullopt, Direction::left, "m"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyNavLayout, FlatAndEmpty)
{
    EXPECT_TRUE(Layout::empty().isEmpty());
    EXPECT_TRUE(Layout::board({{}, {}, {}}).isEmpty());
    EXPECT_EQ(threeColumnBoard.flat(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(threeColumnBoard.isEmpty());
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
