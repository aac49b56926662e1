#include <TarvoZezuzoz/Models/Goal/GoalColors.h>
#include <TarvoZezuzoz/Models/GoalOrder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Ids = std::vector<std::string>;

Ids applied(const Ids& items, std::optional<Ids> order)
{
    return GoalOrder::apply(items, order, [](const std::string& id) { return std::optional(id); });
}

TEST(GoalOrderApply, StoredOrderThenNewcomers)
{
    EXPECT_EQ(applied({"a", "b", "c"}, Ids{"b", "a"}), (Ids{"b", "a", "c"}));
    EXPECT_EQ(applied({"a", "b"}, Ids{"b", "x", "b"}), (Ids{"b", "a"}));
    EXPECT_EQ(applied({"a", "b"}, std::nullopt), (Ids{"a", "b"}));
    EXPECT_EQ(applied({"a", "b"}, Ids{}), (Ids{"a", "b"}));
}

TEST(GoalOrderApply, ItemsWithoutKeyFollowAndDuplicatesKeepTheirOrder)
{
    struct Item {
        std::optional<std::string> id;
        int tag;
    };
    const std::vector<Item> items{{std::nullopt, 0}, {"b", 1}, {"a", 2}, {"b", 3}};
    const auto result = GoalOrder::apply(items, Ids{"b", "a"}, [](const Item& item) { return item.id; });
    std::vector<int> tags;
    for (const auto& item : result)
        tags.push_back(item.tag);
    EXPECT_EQ(tags, (std::vector{1, 3, 2, 0}));
}

struct MoveRow {
    const char* label;
    std::string id;
    GoalOrder::Move move;
    Ids result;
};

class GoalOrderMoves : public testing::TestWithParam<MoveRow> {};

TEST_P(GoalOrderMoves, Result)
{
    EXPECT_EQ(GoalOrder::move(GetParam().id, GetParam().move, {"a", "b", "c", "d"}), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Rows, GoalOrderMoves,
    testing::Values(MoveRow{"dropLater", "a", GoalOrder::To{3}, {"b", "c", "a", "d"}},
        MoveRow{"dropEarlier", "c", GoalOrder::To{0}, {"c", "a", "b", "d"}},
        MoveRow{"dropOnItself", "b", GoalOrder::To{2}, {"a", "b", "c", "d"}},
        MoveRow{"dropPastEnd", "a", GoalOrder::To{99}, {"b", "c", "d", "a"}},
        MoveRow{"upAtFirst", "a", GoalOrder::Up{}, {"a", "b", "c", "d"}},
        MoveRow{"up", "c", GoalOrder::Up{}, {"a", "c", "b", "d"}},
        MoveRow{"downAtLast", "d", GoalOrder::Down{}, {"a", "b", "c", "d"}},
        MoveRow{"down", "a", GoalOrder::Down{}, {"b", "a", "c", "d"}},
        MoveRow{"top", "d", GoalOrder::Top{}, {"d", "a", "b", "c"}},
        MoveRow{"bottom", "b", GoalOrder::Bottom{}, {"a", "c", "d", "b"}},
        MoveRow{"unknownId", "x", GoalOrder::Top{}, {"a", "b", "c", "d"}}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(GoalOrderSaving, HiddenGoalsKeepTheirPlaceAtTheEnd)
{
    EXPECT_EQ(GoalOrder::saving({"b", "a"}, Ids{"a", "x", "b", "y"}), (Ids{"b", "a", "x", "y"}));
    EXPECT_EQ(GoalOrder::saving({"a"}, std::nullopt), (Ids{"a"}));
}

TEST(GoalColorsChoice, SwatchIgnoringCaseOrCustom)
{
    EXPECT_EQ(GoalColors::choice("#3b82f6"), GoalColors::Choice(GoalColors::SwatchChoice{1}));
    EXPECT_EQ(GoalColors::choice("#64748B"), GoalColors::Choice(GoalColors::SwatchChoice{15}));
    EXPECT_EQ(GoalColors::choice("#3B82F7"), GoalColors::Choice(GoalColors::CustomChoice{"#3B82F7"}));
    EXPECT_EQ(GoalColors::choice(""), GoalColors::Choice(GoalColors::CustomChoice{""}));
}

struct HexRow {
    const char* label;
    Rgb color;
    const char* hex;
};

class GoalColorsHex : public testing::TestWithParam<HexRow> {};

TEST_P(GoalColorsHex, Text)
{
    EXPECT_EQ(GoalColors::hex(GetParam().color), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(Rows, GoalColorsHex,
    testing::Values(HexRow{"white", {1, 1, 1}, "#FFFFFF"}, HexRow{"black", {0, 0, 0}, "#000000"},
        HexRow{"halfRoundsUp", {0.5, 0.5, 0.5}, "#808080"},
        HexRow{"clamped", {-0.2, 1.7, 0}, "#00FF00"},
        HexRow{"swatchRoundTrip", Rgb::fromHex(0x3B82F6), "#3B82F6"},
        HexRow{"notANumber", {std::nan(""), 0, 0}, "#2EA043"},
        HexRow{"infinite", {0, std::numeric_limits<double>::infinity(), 0}, "#2EA043"}),
    [](const auto& row) { return std::string(row.param.label); });

} // namespace
