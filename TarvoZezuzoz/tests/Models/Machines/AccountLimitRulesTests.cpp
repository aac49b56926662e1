// The usage limit of one account on one machine: percents cut toward zero, slider values on steps
// of 0.05 with halves away from zero, the reached rule at or above the cap, and the row's texts.

#include <TarvoZezuzoz/Models/Machines/AccountLimitRules.h>

#include <gtest/gtest.h>

namespace accountlimitrulestest {

using namespace AccountLimitRules;

UsageWindow window(double used, std::string resetsAt)
{
    UsageWindow window;
    window.used = used;
    window.resetsAt = std::move(resetsAt);
    return window;
}

TEST(AccountLimitRules, PercentsCutTowardZeroAndKeepWholePercentsWhole)
{
    struct Row {
        double fraction;
        int percent;
    };
    const Row rows[] = {{0.85, 85}, {0.4, 40}, {0.999, 99}, {0.349, 34}, {0, 0},   {1, 100},
                        {0.57, 57}, {0.29, 29}, {0.55, 55}, {0.0849, 8}, {-0.019, -1}};
    for (const Row& row : rows)
        EXPECT_EQ(percent(row.fraction), row.percent) << row.fraction;
}

TEST(AccountLimitRules, SliderValuesLandOnStepsHalvesAwayFromZero)
{
    struct Row {
        double value;
        double stored;
    };
    const Row rows[] = {{0.872, 0.85}, {0.876, 0.9}, {0.33, 0.35}, {0.32, 0.3}, {0.875, 0.9}, {0.825, 0.85},
                        {0.8, 0.8},    {1.0, 1.0},   {0.024, 0},   {-0.025, -0.05}, {0.975, 1.0}};
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(roundedToStep(row.value), row.stored) << row.value;
}

TEST(AccountLimitRules, SliderValuesStayWithinTheSlidersBounds)
{
    struct Row {
        double value;
        double stored;
    };
    const Row rows[] = {{0.1, 0.3}, {0.31, 0.3}, {1.2, 1.0}, {0.33, 0.35}, {0.99, 1.0}};
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(sliderValue(row.value, lowestCap, highestCap), row.stored) << row.value;
}

TEST(AccountLimitRules, PositionsOfAWholeStepSliderStandForSteps)
{
    for (int position = 6; position <= 20; ++position)
        EXPECT_EQ(stepPosition(positionValue(position)), position);
    EXPECT_EQ(positionValue(17), 0.85) << "the very value a literal cap holds";
    EXPECT_EQ(positionValue(16), switchedOnCap);
    EXPECT_EQ(stepPosition(0.872), 17);
}

TEST(AccountLimitRules, ReachedIsAtOrAboveTheCapAndNeverWithoutOne)
{
    struct Row {
        std::optional<double> cap;
        double used;
        bool reached;
    };
    const Row rows[] = {{0.8, 0.8, true},  {0.75, 0.78, true}, {0.8, 0.34, false}, {0.8, 0.7999, false},
                        {std::nullopt, 1, false}, {1.0, 1.0, true}, {0.3, 0.31, true}};
    for (const Row& row : rows)
        EXPECT_EQ(reached(row.cap, row.used), row.reached) << row.cap.value_or(-1) << " at " << row.used;
}

TEST(AccountLimitRules, SwitchingACapOnStartsAtEightyAndOffClearsIt)
{
    EXPECT_EQ(switched(true), 0.8);
    EXPECT_EQ(switched(false), std::nullopt);
}

TEST(AccountLimitRules, TheRowSaysWhereTheCapIsAndHowFarTheWindowIs)
{
    struct Row {
        const char* name;
        UsageWindow window;
        double cap;
        const char* capText;
        const char* note;
    };
    const Row rows[] = {
        {"under", window(0.34, "1:00 AM"), 0.8, "Stop at 80%", "Now 34% · resets 1:00 AM · leaves 20% for you"},
        {"reached", window(0.78, "11:41 PM"), 0.75, "Stop at 75%",
         "Already at 78%, so this machine won't take new work until 11:41 PM."},
        {"exactly at", window(0.8, "Sun 2:00 PM"), 0.8, "Stop at 80%",
         "Already at 80%, so this machine won't take new work until Sun 2:00 PM."},
        {"whole plan", window(0.08, "Sat 9:11 PM"), 1.0, "Stop at 100%", "Now 8% · resets Sat 9:11 PM · leaves 0% for you"},
        {"a step above", window(0.41, "Sun 2:00 PM"), 0.35, "Stop at 35%",
         "Already at 41%, so this machine won't take new work until Sun 2:00 PM."},
        {"cut, not rounded", window(0.349, "1:00 AM"), 0.55, "Stop at 55%", "Now 34% · resets 1:00 AM · leaves 45% for you"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(capText(row.cap), row.capText) << row.name;
        EXPECT_EQ(capNote(row.window, row.cap), row.note) << row.name;
    }
    EXPECT_EQ(capText(std::nullopt), "No limit");
}

TEST(AccountLimitRules, ProductsAreNamedCodexOrClaudeCode)
{
    EXPECT_EQ(productName(UsageProduct::codex), "Codex");
    EXPECT_EQ(productName(UsageProduct::claudeCode), "Claude Code");
}

} // namespace accountlimitrulestest
