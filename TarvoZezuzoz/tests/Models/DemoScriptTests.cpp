#include <TarvoZezuzoz/Models/Demo/DemoScript.h>

#include <gtest/gtest.h>

namespace {

using Words = std::optional<std::vector<std::string>>;

struct StepRow {
    const char* name;
    std::string step;
    Words words;
};

class DemoAction : public ::testing::TestWithParam<StepRow> {};

TEST_P(DemoAction, SplitsAValidStepIntoWords)
{
    EXPECT_EQ(DemoScript::demoAction(GetParam().step), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Scripts, DemoAction,
    ::testing::Values(StepRow{"Plain", "merge:t-1", std::vector<std::string>{"merge", "t-1"}},
                      StepRow{"EmptyWordsDropped", "move:t-1::goal", std::vector<std::string>{"move", "t-1", "goal"}},
                      StepRow{"EndsTrimmed", " \tmerge:t-1  ", std::vector<std::string>{"merge", "t-1"}},
                      StepRow{"SpacesAroundColonStay", "merge : t-1", std::vector<std::string>{"merge ", " t-1"}},
                      StepRow{"LineBreaksStay", "\nmerge:t-1", std::vector<std::string>{"\nmerge", "t-1"}},
                      StepRow{"VerbAlone", "approve", std::nullopt}, StepRow{"TrailingColon", "approve:", std::nullopt},
                      StepRow{"LeadingColon", ":t-1", std::nullopt},
                      StepRow{"Empty", "empty", std::vector<std::string>{"empty"}}),
    [](const auto& info) { return info.param.name; });

TEST(DemoScript, StepsDropEmptyOnesAndRestKeepsColons)
{
    EXPECT_EQ(DemoScript::steps("merge:t-1;;approve:t-2;"), (std::vector<std::string>{"merge:t-1", "approve:t-2"}));
    EXPECT_TRUE(DemoScript::steps(";;;").empty());
    EXPECT_TRUE(DemoScript::steps("").empty());
    const auto words = DemoScript::demoAction("toast:Ready: go").value();
    EXPECT_EQ(DemoScript::rest(words, 1), "Ready: go");
    EXPECT_EQ(DemoScript::rest(DemoScript::demoAction("toast:a::b").value(), 1), "a:b");
    EXPECT_EQ(DemoScript::rest(words, 5), "");
}

struct SecondsRow {
    std::string text;
    std::optional<double> seconds;
};

class Seconds : public ::testing::TestWithParam<SecondsRow> {};

TEST_P(Seconds, ReadDecimalsAndRefuseWhatCannotBeWaited)
{
    EXPECT_EQ(DemoScript::seconds(GetParam().text), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Seconds,
    ::testing::Values(SecondsRow{"2", 2.0}, SecondsRow{"0.5", 0.5}, SecondsRow{"abc", std::nullopt},
                      SecondsRow{"2s", std::nullopt}, SecondsRow{"-1", std::nullopt}, SecondsRow{"1e300", std::nullopt},
                      SecondsRow{"nan", std::nullopt}, SecondsRow{"", std::nullopt}));

struct NumberRow {
    std::string text;
    std::optional<double> number;
};

class Numbers : public ::testing::TestWithParam<NumberRow> {};

TEST_P(Numbers, ReadWholeFiniteDecimalsOnly)
{
    EXPECT_EQ(DemoScript::number(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Numbers,
    ::testing::Values(NumberRow{"120", 120.0}, NumberRow{"-4.5", -4.5}, NumberRow{"0", 0.0}, NumberRow{"t-12", std::nullopt},
                      NumberRow{"12px", std::nullopt}, NumberRow{"", std::nullopt}, NumberRow{"inf", std::nullopt},
                      NumberRow{" 3", std::nullopt}));

TEST(DemoScript, FlagsAreYesOnOrTrue)
{
    for (const auto* yes : {"yes", "ON", "True"})
        EXPECT_TRUE(DemoScript::flag(yes)) << yes;
    for (const auto* no : {"no", "1", "", "off"})
        EXPECT_FALSE(DemoScript::flag(no)) << no;
}

} // namespace
