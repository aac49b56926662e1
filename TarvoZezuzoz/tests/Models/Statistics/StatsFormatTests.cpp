#include <TarvoZezuzoz/Models/Statistics/StatsFormat.h>

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>

namespace statsformattests {

using StatsFormat::absent;

struct DurationCase {
    std::optional<std::uint64_t> ms;
    std::string_view text;
};

TEST(StatsFormat, DurationsRoundByTheirUnit)
{
    const DurationCase cases[] = {
        {std::nullopt, absent}, {0, "<1m"},           {59'999, "<1m"},          {60'000, "1m"},         {3'570'000, "60m"},
        {3'600'000, "1.0h"},    {7'560'000, "2.1h"}, {172'799'999, "48.0h"},   {172'800'000, "2.0d"}, {90'000, "2m"},
        // An exact tie of one decimal goes to the even digit, as printf's does.
        {4'500'000, "1.2h"},    {4'860'000, "1.4h"}, {194'400'000, "2.2d"},
    };
    for (const DurationCase& row : cases)
        EXPECT_EQ(StatsFormat::duration(row.ms), row.text) << (row.ms ? std::to_string(*row.ms) : "absent");
}

TEST(StatsFormat, PercentagesRoundHalvesAwayFromZero)
{
    const std::pair<std::optional<double>, std::string_view> cases[] = {
        {std::nullopt, absent}, {0.0, "0%"}, {0.625, "63%"}, {1.0, "100%"}, {0.005, "1%"}, {0.71, "71%"},
    };
    for (const auto& [fraction, text] : cases)
        EXPECT_EQ(StatsFormat::percent(fraction), text);
}

TEST(StatsFormat, TokenCountsShortenByMagnitude)
{
    const std::pair<std::uint64_t, std::string_view> cases[] = {
        {0, "0"},         {999, "999"},     {1000, "1.0k"},     {1234, "1.2k"},       {9999, "10.0k"},        {10000, "10k"},
        {10499, "10k"},   {10500, "11k"},   {999'600, "1000k"}, {999'999, "1000k"},   {1'000'000, "1.0M"},    {1'234'567, "1.2M"},
        {318'400'000, "318.4M"}, {1250, "1.2k"}, {1350, "1.4k"}, {1'250'000, "1.2M"},
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(StatsFormat::tokens(count), text) << count;
}

TEST(StatsFormat, DollarsKeepCentsBelowAThousand)
{
    const std::pair<double, std::string_view> cases[] = {
        {0, "$0.00"},      {0.004, "<$0.01"},   {0.009, "<$0.01"}, {0.01, "$0.01"},   {18.42, "$18.42"},
        {999.99, "$999.99"}, {1000, "$1000"},   {1234.4, "$1234"}, {-2.5, "$-2.50"},
        {1000.5, "$1000"},  {1001.5, "$1002"},  {0.125, "$0.12"},
        // A figure of any size is written whole, every digit of it (2 to the power 240 is exact).
        {std::ldexp(1.0, 240), "$1766847064778384329583297500742918515827483896875618958121606201292619776"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(StatsFormat::dollars(amount), text) << amount;
}

TEST(StatsFormat, NumbersIgnoreTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(StatsFormat::duration(7'560'000), "2.1h");
    EXPECT_EQ(StatsFormat::dollars(18.42), "$18.42");
    EXPECT_EQ(StatsFormat::tokens(1234), "1.2k");
    QLocale::setDefault(before);
}

TEST(StatsFormat, CostFigureFallsBackToTokensWhenNothingWasPriced)
{
    EXPECT_EQ(StatsFormat::costFigure({"codex", 3, 0, 120'000, 3}), "120k tok");
    EXPECT_EQ(StatsFormat::costFigure({"claude", 3, 12.5, 120'000, 2}), "$12.50");
    EXPECT_EQ(StatsFormat::costFigure({"none", 0, 0, 0, 0}), "0 tok");
}

TEST(StatsFormat, CapitalisedLowersInnerCapitals)
{
    EXPECT_EQ(StatsFormat::capitalised("unknown"), "Unknown");
    EXPECT_EQ(StatsFormat::capitalised("newCause"), "Newcause");
    EXPECT_EQ(StatsFormat::capitalised("claude · opus"), "Claude · Opus");
}

} // namespace statsformattests
