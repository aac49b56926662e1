// The status bar's words and the usage line of the last turn.

#include <TarvoZezuzoz/Models/Sessions/NativeStatusLine.h>

#include <gtest/gtest.h>

namespace {

using NativeStatusLine::Activity;

TEST(NativeStatusLine, ActivityOfEachState)
{
    struct Case {
        std::optional<Wire::TurnState> state;
        Activity activity;
        std::string word;
    };
    const std::vector<Case> cases{
        {Wire::TurnState::running, Activity::working, "Working…"},
        {Wire::TurnState::other("running"), Activity::working, "Working…"},
        {Wire::TurnState::waiting, Activity::waiting, "Waiting on you"},
        {Wire::TurnState::done, Activity::idle, "Idle"},
        {Wire::TurnState::interrupted, Activity::idle, "Idle"},
        {Wire::TurnState::error, Activity::idle, "Idle"},
        {Wire::TurnState::other("paused"), Activity::idle, "Idle"},
        {std::nullopt, Activity::idle, "Idle"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativeStatusLine::activity(c.state), c.activity);
        EXPECT_EQ(NativeStatusLine::word(c.activity), c.word);
    }
}

TEST(NativeStatusLine, Describe)
{
    Wire::TurnUsage full;
    full.inputTokens = 1200;
    full.cacheReadTokens = 30000;
    full.cacheWriteTokens = 500;
    full.outputTokens = 845;
    full.costUsd = 0.1234;
    full.durationMs = 75300;
    EXPECT_EQ(NativeStatusLine::describe(full), "Last turn · 31.7k in · 845 out · $0.12 · 1m 15s");

    Wire::TurnUsage bare;
    bare.inputTokens = 12;
    EXPECT_EQ(NativeStatusLine::describe(bare), "Last turn · 12 in · 0 out");

    // Cache counts go to the tokens in only.
    Wire::TurnUsage cached;
    cached.outputTokens = 5;
    cached.cacheWriteTokens = 7;
    EXPECT_EQ(NativeStatusLine::describe(cached), "Last turn · 7 in · 5 out");
}

TEST(NativeStatusLine, NumbersAndDurations)
{
    const std::vector<std::pair<std::uint64_t, std::string>> tokens{
        {0, "0"}, {999, "999"}, {1000, "1.0k"}, {1049, "1.0k"}, {1050, "1.1k"}, {1999, "2.0k"}, {2'500'000, "2500.0k"}};
    for (const auto& [count, text] : tokens)
        EXPECT_EQ(NativeStatusLine::tokens(count), text) << count;
    const std::vector<std::pair<double, std::string>> costs{{0, "$0.00"}, {0.1234, "$0.12"}, {12.345, "$12.35"}};
    for (const auto& [dollars, text] : costs)
        EXPECT_EQ(NativeStatusLine::cost(dollars), text) << dollars;
    const std::vector<std::pair<std::uint64_t, std::string>> durations{
        {0, "0.0s"},         {59950, "60.0s"},     {59999, "60.0s"},     {60000, "1m 0s"},
        {61999, "1m 1s"},    {3'600'000, "60m 0s"}, {1234, "1.2s"}};
    for (const auto& [ms, text] : durations)
        EXPECT_EQ(NativeStatusLine::duration(ms), text) << ms;
}

} // namespace
