#include <TarvoZezuzoz/Models/Statistics/StatsSample.h>
#include <TarvoZezuzoz/Models/Statistics/StatsTexts.h>

#include <gtest/gtest.h>

namespace statstextstests {

Wire::StatsSummary sample()
{
    return StatsSample::summary(30, 1'800'000'000'000, "Europe/Amsterdam", QDate(2027, 1, 15));
}

TEST(StatsTexts, TilesOfTheSampleRange)
{
    const std::vector<StatsTexts::Tile> expected{
        {"Merged", "47", "12 auto · 35 by people"},
        {"Cycle time", "5.0h", "median · 12.0h idle"},
        {"First-try plans", "71%", "1.4 versions on average"},
        {"Hands raised", "16", "up 42m (median)"},
        {"Steers per task", "0.6", "34 steers, 9 questions"},
        {"Review rounds", "1.7", "per merge · 112 findings"},
    };
    EXPECT_EQ(StatsTexts::tiles(sample().totals), expected);
}

TEST(StatsTexts, TileDetailsForMissingAndEdgeValues)
{
    Wire::StatsTotals totals;
    totals.created = 12;
    totals.handsOpen = 3;
    totals.steers = 1;
    totals.questions = 2;
    totals.cycleMedianMs = 90'000;
    const auto tiles = StatsTexts::tiles(totals);
    EXPECT_EQ(tiles[0].value, "0");
    EXPECT_EQ(tiles[0].detail, "12 created");
    EXPECT_EQ(tiles[1].value, "2m");
    EXPECT_EQ(tiles[1].detail, "median, to merge");
    EXPECT_EQ(tiles[2].value, "\u2013");
    EXPECT_EQ(tiles[2].detail, "no approvals yet");
    EXPECT_EQ(tiles[3].detail, "3 up now");
    EXPECT_EQ(tiles[4].value, "\u2013");
    EXPECT_EQ(tiles[4].detail, "1 steer, 2 questions");
    totals.handOpenMedianMs = 1'500'000;
    totals.steersPerTask = 1.5;
    EXPECT_EQ(StatsTexts::tiles(totals)[3].detail, "up 25m (median)");
    EXPECT_EQ(StatsTexts::tiles(totals)[4].value, "1.5");
}

TEST(StatsTexts, MoreAutomaticMergesThanMergesNeverWrapAround)
{
    Wire::StatsTotals totals;
    totals.merged = 3;
    totals.autoMerged = 5;
    EXPECT_EQ(StatsTexts::mergedDetail(totals), "5 auto · 0 by people");
    totals.merged = 41;
    totals.autoMerged = 33;
    EXPECT_EQ(StatsTexts::mergedDetail(totals), "33 auto · 8 by people");
}

TEST(StatsTexts, ReasonAndCauseLabelsFallBackDifferently)
{
    const std::pair<std::string_view, std::string_view> hands[] = {
        {"reviewLoop", "Review rounds ran out"}, {"proofBurden", "Can't produce a proof"}, {"mergeFailed", "Didn't merge"}, {"newReason", "newReason"}};
    for (const auto& [key, label] : hands)
        EXPECT_EQ(StatsTexts::handReason(key), label);
    const std::pair<std::string_view, std::string_view> causes[] = {
        {"tmuxLost", "tmux went away"}, {"exited", "Exited early"}, {"unknown", "Unknown"}, {"newCause", "Newcause"}};
    for (const auto& [key, label] : causes)
        EXPECT_EQ(StatsTexts::endCause(key), label);
}

TEST(StatsTexts, SeveritiesKeepTheirOrderWhateverTheMatrixOrder)
{
    Wire::StatsSummary summary = sample();
    EXPECT_EQ(StatsTexts::severities(summary, "code"), "7 blocker · 30 major · 24 minor");
    EXPECT_EQ(StatsTexts::severities(summary, "risk"), "1 blocker · 4 major · 4 minor");
    summary.findings->matrix = {{Wire::FindingKind::code, Wire::Severity::minor, 24}, {Wire::FindingKind::code, Wire::Severity::major, 30},
                                {Wire::FindingKind::proof, Wire::Severity::other("trivial"), 2}};
    EXPECT_EQ(StatsTexts::severities(summary, "code"), "30 major · 24 minor");
    EXPECT_EQ(StatsTexts::severities(summary, "proof"), "");
    EXPECT_EQ(StatsTexts::severities(summary, "risk"), std::nullopt);
    summary.findings.reset();
    EXPECT_EQ(StatsTexts::severities(summary, "code"), std::nullopt);
}

TEST(StatsTexts, PlansAndReviewsRows)
{
    Wire::StatsSummary summary = sample();
    const std::vector<StatsTexts::Metric> expected{
        {"Plan versions written", "74"},
        {"Plans approved", "52"},
        {"Approved at version 1", "71%"},
        {"Review rounds", "83 (49 passed, 32 changes, 2 escalated)"},
        {"Questions answered in", "18m (median)"},
        {"Permission prompts", "9 allowed, 2 denied"},
        {"Cancelled", "3"},
    };
    EXPECT_EQ(StatsTexts::quality(summary), expected);
    summary.totals.closed = 0;
    summary.totals.answerMedianMs.reset();
    summary.reviewVerdicts.clear();
    summary.totals.prompts = 0;
    const auto rows = StatsTexts::quality(summary);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[3].value, "83");
    EXPECT_EQ(rows[4].value, "\u2013");
    EXPECT_EQ(rows[5].value, "0");
    EXPECT_EQ(rows[7].value, "0");
    summary.totals.prompts = 4;
    summary.prompts.clear();
    EXPECT_EQ(StatsTexts::permissionPrompts(summary), "0 allowed, 0 denied");
}

TEST(StatsTexts, ManualMergeReasonsAndShares)
{
    EXPECT_EQ(StatsTexts::manualReason("risk", std::string("medium")), "Medium risk");
    EXPECT_EQ(StatsTexts::manualReason("risk", std::nullopt), "Risk level not auto-merged");
    EXPECT_EQ(StatsTexts::manualReason("held", std::string("low")), "Held by a person");
    EXPECT_EQ(StatsTexts::manualReason("unknown", std::nullopt), "Not recorded");
    EXPECT_EQ(StatsTexts::manualReason("other", std::nullopt), "other");
    Wire::StatsManualMerges merges;
    EXPECT_EQ(StatsTexts::changeSplitTotal(merges), 1u);
    EXPECT_EQ(StatsTexts::share(0, StatsTexts::changeSplitTotal(merges)), "0%");
    merges.asIs = 4'000'000'000u;
    merges.withChanges = 4'000'000'000u;
    EXPECT_EQ(StatsTexts::changeSplitTotal(merges), 8'000'000'000u);
    EXPECT_EQ(StatsTexts::share(1, 8), "13%");
}

TEST(StatsTexts, TouchSummaryAndCostTooltips)
{
    Wire::StatsTaskRow row;
    EXPECT_EQ(StatsTexts::touchSummary(row), "");
    row.hands = 2;
    row.steers = 1;
    row.reviewRounds = 3;
    EXPECT_EQ(StatsTexts::touchSummary(row), "2 hands · 1 steer · 3 rounds");
    EXPECT_EQ(StatsTexts::costTooltip({"builder", 3, 12.5, 1234, 1}, "Builder"), "Builder: 3 sessions, 1.2k tokens, $12.50 (1 without a $ figure)");
    EXPECT_EQ(StatsTexts::costTooltip({"codex", 1, 0, 5000, 1}, "codex"), "codex: 1 session, 5.0k tokens");
    EXPECT_EQ(StatsTexts::costTotalDetail({"total", 14, 1, 1'200'000, 0}), "1.2M tokens · 14 sessions");
    EXPECT_EQ(StatsTexts::inferredNote(1),
              "1 of these touchpoints were worked out from older tasks' history, from before statistics were recorded.");
    EXPECT_EQ(StatsTexts::dailyNote(46, 30), "46 in 30 days");
    EXPECT_EQ(StatsTexts::dailyNote(14, 1), "14 in 24 hours");
}

} // namespace statstextstests
