#include "LiveAdapterTesting.h"

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

namespace {

using namespace LiveAdapterTesting;
using LiveAdapterTesting::PrintTo;

struct PersonRow {
    const char* label;
    const char* login;
    const char* name;
    bool isHuman;
    std::optional<std::string> github;
};

class LiveAdapterPerson : public testing::TestWithParam<PersonRow> {};

TEST_P(LiveAdapterPerson, ResolvesLoginsToPeopleAndAgents)
{
    const auto& row = GetParam();
    const Agent agent = LiveAdapter::person(row.login, members());
    EXPECT_EQ(agent.name, row.name);
    EXPECT_EQ(agent.isHuman, row.isHuman);
    EXPECT_EQ(agent.github, row.github);
    EXPECT_FALSE(agent.mobile);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterPerson,
    testing::Values(PersonRow{"memberWithName", "linnea", "Linnea Dorvan", true, "linnea"},
        PersonRow{"memberWithoutNameFirstWins", "oskar", "oskar", true, "oskar"},
        PersonRow{"noMember", "ghost", "ghost", true, "ghost"},
        PersonRow{"plannerBeatsMember", "planner", "Planner", false, std::nullopt},
        PersonRow{"capitalPlannerIsAPerson", "Planner", "Capital Planner", true, "Planner"},
        PersonRow{"builder", "builder", "Builder", false, std::nullopt},
        PersonRow{"reviewer", "reviewer", "Zadaraza", false, std::nullopt},
        PersonRow{"factory", "zezuzoz", "Zezuzoz", false, std::nullopt}, PersonRow{"empty", "", "", true, ""}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterPerson, AgentColoursComeFromTheTheme)
{
    EXPECT_EQ(LiveAdapter::person("planner", {}).color, Palette::planning);
    EXPECT_EQ(LiveAdapter::person("builder", {}).color, Palette::building);
    EXPECT_EQ(LiveAdapter::person("reviewer", {}), ZezuzozData::reviewer());
    EXPECT_EQ(LiveAdapter::person("zezuzoz", {}).color, Palette::textMuted);
    EXPECT_EQ(LiveAdapter::person("linnea", members()).color, LiveAdapter::color("linnea"));
}

struct RoleRow {
    const char* label;
    const char* role;
    const char* name;
};

class LiveAdapterRole : public testing::TestWithParam<RoleRow> {};

TEST_P(LiveAdapterRole, NamesTheAgentOfTheRole)
{
    EXPECT_EQ(LiveAdapter::role(GetParam().role).name, GetParam().name);
    EXPECT_FALSE(LiveAdapter::role(GetParam().role).isHuman);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterRole,
    testing::Values(RoleRow{"planner", "planner", "Planner"}, RoleRow{"builder", "builder", "Builder"},
        RoleRow{"reviewer", "reviewer", "Zadaraza"}, RoleRow{"factory", "zezuzoz", "Zezuzoz"},
        RoleRow{"unknown", "scout", "Zezuzoz"}, RoleRow{"empty", "", "Zezuzoz"},
        RoleRow{"caseMatters", "Planner", "Zezuzoz"}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterRole, UnknownRoleShowsInTheMutedColour)
{
    EXPECT_EQ(LiveAdapter::role("scout").color, Palette::textMuted);
}

struct StageRow {
    const char* label;
    Wire::TaskState state;
    bool planned;
    std::optional<std::string> agent;
};

class LiveAdapterStageAgent : public testing::TestWithParam<StageRow> {};

TEST_P(LiveAdapterStageAgent, PicksTheAgentOfTheStage)
{
    const auto agent = LiveAdapter::stageAgent(GetParam().state, GetParam().planned);
    EXPECT_EQ(agent ? std::optional(agent->name) : std::nullopt, GetParam().agent);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterStageAgent,
    testing::Values(StageRow{"planning", Wire::TaskState::planning, false, "Planner"},
        StageRow{"awaitingApproval", Wire::TaskState::awaitingApproval, true, "Planner"},
        StageRow{"building", Wire::TaskState::building, true, "Builder"},
        StageRow{"reviewing", Wire::TaskState::reviewing, false, "Builder"},
        StageRow{"backlogPlanned", Wire::TaskState::backlog, true, "Planner"},
        StageRow{"backlogUnplanned", Wire::TaskState::backlog, false, std::nullopt},
        StageRow{"drafting", Wire::TaskState::drafting, true, std::nullopt},
        StageRow{"merged", Wire::TaskState::merged, true, std::nullopt},
        StageRow{"cancelled", Wire::TaskState::cancelled, true, std::nullopt},
        StageRow{"closed", Wire::TaskState::closed, true, std::nullopt},
        StageRow{"unknown", Wire::TaskState::fromRaw("paused"), true, std::nullopt}),
    [](const auto& row) { return std::string(row.param.label); });

struct ColorRow {
    const char* label;
    const char* text;
    std::size_t index;
};

class LiveAdapterColor : public testing::TestWithParam<ColorRow> {};

TEST_P(LiveAdapterColor, PicksThePaletteEntryByHash)
{
    EXPECT_EQ(LiveAdapter::color(GetParam().text), LiveAdapter::palette()[GetParam().index]);
}

// h = 7; h = h * 31 + scalar (mod 2^32); entry h mod 6. Texts hash by Unicode scalars, not UTF-8 bytes:
// by bytes "\u00E9" would take entry 5 and "\U0001F600ab" entry 5.
INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterColor,
    testing::Values(ColorRow{"abc", "abc", 1}, ColorRow{"empty", "", 1}, ColorRow{"a", "a", 2}, ColorRow{"b", "b", 3},
        ColorRow{"accented", "\u00E9", 0}, ColorRow{"wraps", "linnea-dorvan-the-long-login", 0},
        ColorRow{"emojiByScalar", "\U0001F600ab", 2}, ColorRow{"strayByteByItsValue", "\xFF", 4},
        ColorRow{"cutSequenceByItsBytes", "\xC3" "a", 5}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterColor, PaletteHoldsTheSixPairs)
{
    const auto& palette = LiveAdapter::palette();
    EXPECT_EQ(palette[0], ColorPair::fromHex(0xD9488F, 0xF07AB4));
    EXPECT_EQ(palette[2], ColorPair::fromHex(0x2F80ED, 0x5EA2FF));
    EXPECT_EQ(palette[5], ColorPair::fromHex(0xC2410C, 0xF59E0B));
}

struct HexRow {
    const char* label;
    const char* text;
    std::optional<std::uint32_t> packed;
};

class LiveAdapterHexColor : public testing::TestWithParam<HexRow> {};

TEST_P(LiveAdapterHexColor, ReadsSixHexDigits)
{
    const auto color = LiveAdapter::rgb(GetParam().text);
    if (!GetParam().packed) {
        EXPECT_EQ(color, std::nullopt);
        return;
    }
    EXPECT_EQ(color, Rgb::fromHex(*GetParam().packed));
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterHexColor,
    testing::Values(HexRow{"withHash", "#1F9D6B", 0x1F9D6B}, HexRow{"bare", "1F9D6B", 0x1F9D6B},
        HexRow{"hashesBothEnds", "##1F9D6B#", 0x1F9D6B}, HexRow{"lowerCase", "#1f9d6b", 0x1F9D6B},
        HexRow{"fiveDigits", "#1F9D6", std::nullopt}, HexRow{"sevenDigits", "#1F9D6B0", std::nullopt},
        HexRow{"notHex", "#1F9D6G", std::nullopt}, HexRow{"sign", "-1F9D6", std::nullopt},
        HexRow{"prefixed", "0x1F9D", std::nullopt}, HexRow{"inner hash", "1F#D6B", std::nullopt},
        HexRow{"spaces", " 1F9D6B", std::nullopt}, HexRow{"empty", "", std::nullopt}),
    [](const auto& row) {
        std::string name = row.param.label;
        std::erase(name, ' ');
        return name;
    });

} // namespace
