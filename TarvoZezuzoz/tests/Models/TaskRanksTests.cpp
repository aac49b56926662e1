#include <TarvoZezuzoz/Models/TaskRanks.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using TaskRanks::Ranked;

const std::vector<Ranked> abc{{"A", 10}, {"B", 20}, {"C", 30}};

std::vector<Ranked> without(std::vector<Ranked> order, const std::string& id)
{
    std::erase_if(order, [&](const Ranked& item) { return item.id == id; });
    return order;
}

struct PlaceRow {
    const char* name;
    std::string moved;
    std::optional<std::string> before;
    double rank;
};

class PlaceInRoomyOrder : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(PlaceInRoomyOrder, SetsOnlyTheMovedRank)
{
    const auto& row = GetParam();
    const auto placement = TaskRanks::place(without(abc, row.moved), row.before);
    EXPECT_DOUBLE_EQ(placement.rank, row.rank);
    EXPECT_TRUE(placement.renumbered.empty());
}

INSTANTIATE_TEST_SUITE_P(Moves, PlaceInRoomyOrder,
    ::testing::Values(PlaceRow{"BeforeNeighbour", "C", "B", 15}, PlaceRow{"ToTop", "C", "top", -990},
                      PlaceRow{"ToEnd", "A", std::nullopt, 31}, PlaceRow{"BeforeItself", "A", "A", 31},
                      PlaceRow{"BeforeUnknownId", "B", "Z", 31}, PlaceRow{"BeforeHead", "C", "A", -990}),
    [](const auto& info) { return info.param.name; });

TEST(TaskRanksPlace, AloneGetsOneWhateverThePlace)
{
    for (const std::optional<std::string>& before : {std::optional<std::string>{}, std::optional<std::string>{"top"},
                                                     std::optional<std::string>{"X"}})
        EXPECT_EQ(TaskRanks::place({}, before).rank, 1);
}

struct CrowdedRow {
    const char* name;
    std::vector<Ranked> others;
    std::optional<std::string> before;
    // The moved task's place among the others after the move.
    std::size_t position;
};

class PlaceInCrowdedOrder : public ::testing::TestWithParam<CrowdedRow> {};

// However close the neighbours are, the moved task lands exactly where it was put and every rank
// stays strictly ordered, so reordering keeps working.
TEST_P(PlaceInCrowdedOrder, SpreadsTheOthersAndLandsInPlace)
{
    const auto& row = GetParam();
    const auto placement = TaskRanks::place(row.others, row.before);
    ASSERT_EQ(placement.renumbered.size(), row.others.size());
    std::vector<double> ranks;
    for (std::size_t i = 0; i < placement.renumbered.size(); ++i) {
        EXPECT_EQ(placement.renumbered[i].id, row.others[i].id);
        ranks.push_back(placement.renumbered[i].rank);
    }
    ranks.insert(ranks.begin() + static_cast<std::ptrdiff_t>(row.position), placement.rank);
    for (std::size_t i = 1; i < ranks.size(); ++i)
        EXPECT_LT(ranks[i - 1], ranks[i]) << "at " << i;
}

const double one = 1.0;
const double nextAfterOne = std::nextafter(1.0, 2.0);
const double huge = 1e300 * 1e8;

INSTANTIATE_TEST_SUITE_P(Neighbours, PlaceInCrowdedOrder,
    ::testing::Values(CrowdedRow{"EqualRanks", {{"A", 5}, {"B", 5}}, "B", 1},
                      CrowdedRow{"AdjacentDoubles", {{"A", one}, {"B", nextAfterOne}, {"C", 9}}, "B", 1},
                      CrowdedRow{"EndBeyondPrecision", {{"A", 1e17}}, std::nullopt, 1},
                      CrowdedRow{"HeadBelowLowest", {{"A", -std::numeric_limits<double>::max()}}, "top", 0},
                      CrowdedRow{"InfiniteRank", {{"A", 1}, {"B", huge}}, std::nullopt, 2}),
    [](const auto& info) { return info.param.name; });

// Halving the same gap over and over, as dragging one task ahead of its neighbour again and again
// does, never stops the move from landing.
TEST(TaskRanksPlace, RepeatedHalvingKeepsWorking)
{
    std::vector<Ranked> order{{"A", 1}, {"B", 2}, {"C", 3}};
    for (int move = 0; move < 200; ++move) {
        // Move C to just before B: the order becomes A, C, B, then B moves before C, and so on.
        const std::string moved = order[2].id;
        const std::string before = order[1].id;
        auto others = without(order, moved);
        const auto placement = TaskRanks::place(others, before);
        if (!placement.renumbered.empty())
            others = placement.renumbered;
        others.insert(others.begin() + 1, Ranked{moved, placement.rank});
        ASSERT_LT(others[0].rank, others[1].rank) << "move " << move;
        ASSERT_LT(others[1].rank, others[2].rank) << "move " << move;
        order = others;
    }
}

} // namespace
