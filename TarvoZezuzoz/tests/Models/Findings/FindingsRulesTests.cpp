// The findings explorer's filters, pick keys, grid, outcome bar and panel texts, as tables.

#include <TarvoZezuzoz/Models/Findings/FindingsRules.h>

#include <gtest/gtest.h>

namespace findingsrulestest {
namespace {

using namespace FindingsRules;

Row row(std::string task, std::string text, std::optional<Wire::FindingStatus> status, std::string area = "lib/auth",
        Wire::FindingKind kind = Wire::FindingKind::code, Wire::Severity severity = Wire::Severity::major)
{
    Row made;
    made.task = std::move(task);
    made.title = "Title of " + made.task;
    made.text = std::move(text);
    made.status = std::move(status);
    made.area = std::move(area);
    made.kind = std::move(kind);
    made.severity = std::move(severity);
    made.raisedIn = 1;
    return made;
}

const std::vector<Row> recent{
    row("T-1", "Open one", Wire::FindingStatus::open, "lib/auth", Wire::FindingKind::scope, Wire::Severity::blocker),
    row("T-2", "Fixed one", Wire::FindingStatus::fixed, "Lib/auth"),
    row("T-3", "Gone one", std::nullopt, "db"),
    row("T-4", "Argued", Wire::FindingStatus::disputed, "db", Wire::FindingKind::risk, Wire::Severity::minor),
};

TEST(FindingsRulesTests, FiltersLetThroughTheRowsTheySay)
{
    struct Case {
        const char* name;
        Filters filters;
        std::vector<std::size_t> shown;
    };
    auto with = [](auto change) {
        Filters filters;
        change(filters);
        return filters;
    };
    const std::vector<Case> cases{
        {"nothing set", {}, {0, 1, 2, 3}},
        {"blanks are no search", with([](Filters& f) { f.query = " \t "; }), {0, 1, 2, 3}},
        {"search finds the area-free title", with([](Filters& f) { f.query = "  TITLE OF T-3 "; }), {2}},
        {"search finds a task id", with([](Filters& f) { f.query = "t-4"; }), {3}},
        {"area is exact, case included", with([](Filters& f) { f.area = "lib/auth"; }), {0}},
        {"status open hides rows without status", with([](Filters& f) { f.status = Wire::FindingStatus::open; }), {0}},
        {"hide fixed keeps rows without status", with([](Filters& f) { f.hideFixed = true; }), {0, 2, 3}},
        {"kind and severity together", with([](Filters& f) { f.kind = Wire::FindingKind::risk; f.severity = Wire::Severity::minor; }), {3}},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(visible(recent, each.filters), each.shown) << each.name;
    }
    EXPECT_FALSE(Filters{}.active());
    EXPECT_FALSE(with([](Filters& f) { f.query = "   "; }).active());
    EXPECT_TRUE(with([](Filters& f) { f.hideFixed = true; }).active());
}

TEST(FindingsRulesTests, FixedStatusAndHideFixedAreNeverOnTogether)
{
    Filters filters;
    toggleStatus(filters, Wire::FindingStatus::fixed);
    setHideFixed(filters, true);
    EXPECT_EQ(filters.status, std::nullopt) << "hiding fixed clears a fixed filter";
    toggleStatus(filters, Wire::FindingStatus::fixed);
    EXPECT_FALSE(filters.hideFixed) << "filtering on fixed shows them";
    toggleStatus(filters, Wire::FindingStatus::fixed);
    EXPECT_EQ(filters.status, std::nullopt);
    EXPECT_FALSE(filters.hideFixed);
    setHideFixed(filters, true);
    toggleStatus(filters, Wire::FindingStatus::disputed);
    EXPECT_TRUE(filters.hideFixed) << "another status leaves the switch alone";
}

TEST(FindingsRulesTests, PickKeysTellDuplicatesApartAndStatusFiltersUnpick)
{
    std::vector<Row> twice = recent;
    twice.push_back(row("T-1", "Open one", Wire::FindingStatus::open));
    const auto keys = pickKeys(twice);
    EXPECT_EQ(keys[0], "T-1#1#Open one");
    EXPECT_EQ(keys[4], "T-1#1#Open one#2") << "two findings with the same task, round and text stay two picks";
    EXPECT_EQ(pickedRows({keys[4]}, twice).size(), 1u);
    EXPECT_EQ(pickedRows({keys[0], keys[4], "gone#1#x"}, twice).size(), 2u);

    const std::set<std::string> all(keys.begin(), keys.end());
    Filters filters;
    filters.kind = Wire::FindingKind::risk;
    filters.query = "nothing";
    EXPECT_EQ(unpickHidden(all, twice, filters), all) << "kind and search never unpick";
    filters = {};
    filters.hideFixed = true;
    EXPECT_EQ(unpickHidden(all, twice, filters).size(), all.size() - 1);
    filters = {};
    filters.status = Wire::FindingStatus::open;
    EXPECT_EQ(unpickHidden(all, twice, filters), (std::set<std::string>{keys[0], keys[4]}));
}

TEST(FindingsRulesTests, GridOrdersKindsAndShadesCells)
{
    using K = Wire::FindingKind;
    using S = Wire::Severity;
    const std::vector<Wire::StatsFindingCell> cells{{K::risk, S::major, 2}, {K::code, S::minor, 2}, {K::scope, S::blocker, 0},
        {K::code, S::minor, 5}, {K::fromRaw("style"), S::fromRaw("nit"), 1}};
    EXPECT_EQ(kindsByCount(cells), (std::vector<K>{K::code, K::risk, K::fromRaw("style"), K::scope}));
    EXPECT_EQ(top(cells), 5u);
    EXPECT_EQ(countAt(cells, K::code, S::minor), 2u) << "the first matching cell";
    EXPECT_EQ(countAt(cells, K::code, S::blocker), 0u);
    EXPECT_EQ(top({}), 1u);
    EXPECT_DOUBLE_EQ(cellOpacity(1, 4), 0.2125);
    EXPECT_DOUBLE_EQ(cellOpacity(4, 4), 0.55);
    EXPECT_EQ(severityTone(S::fromRaw("nit")), Tone::muted);
}

TEST(FindingsRulesTests, OutcomeBarSumsWithoutWrapping)
{
    Wire::StatsFindingOutcomes outcomes{6, 2, 2, 0, 2.0};
    const auto widths = segmentWidths(outcomes, 106);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_DOUBLE_EQ(widths[0], 60);
    EXPECT_EQ(outcomeNote(outcomes), "fixed in 2 rounds (median) · click to filter");
    const Wire::StatsFindingOutcomes huge{4'000'000'000u, 4'000'000'000u, 0, 0, std::nullopt};
    EXPECT_EQ(outcomeTotal(huge), 8'000'000'000u);
    EXPECT_DOUBLE_EQ(segmentWidths(huge, 106)[0], 50) << "a total past 32 bits keeps its shares";
    EXPECT_EQ(segmentWidths({0, 0, 1, 999, std::nullopt}, 106)[0], 3) << "a thin part is still 3 wide";
    EXPECT_TRUE(segmentWidths({}, 106).empty());
    EXPECT_EQ(outcomeNote({}), "click to filter");
    EXPECT_EQ(rounds(1), "1 round");
    EXPECT_EQ(rounds(0), "0 rounds");
    EXPECT_EQ(rounds(1.5), "1.5 rounds");
    EXPECT_EQ(rounds(2.04), "2.0 rounds");
    EXPECT_EQ(outcomeParts({}).back().status, std::nullopt);
}

TEST(FindingsRulesTests, PanelAndListTexts)
{
    EXPECT_EQ(agentTitle("claude"), "Claude Code");
    EXPECT_EQ(agentTitle("open hands"), "Open Hands");
    EXPECT_EQ(agentLine({"claude", 4, 12, 3, 3.0}), "12 in 4 rounds · 3 serious");
    EXPECT_EQ(agentLine({"codex", 1, 2, 0, std::nullopt}), "2 in 1 round · 0 serious");
    EXPECT_EQ(agentRate({"codex", 1, 2, 0, std::nullopt}), "\u2013");
    EXPECT_EQ(agentRate({"codex", 4, 10, 0, 2.5}), "2.5");
    EXPECT_DOUBLE_EQ(agentScale({{"a", 1, 1, 0, 3.0}, {"b", 1, 1, 0, 1.5}, {"c", 1, 1, 0, std::nullopt}}), 3.0);
    EXPECT_DOUBLE_EQ(agentScale({{"a", 1, 0, 0, 0.0}}), 0.01);
    EXPECT_DOUBLE_EQ(agentScale({}), 1.0);
    EXPECT_EQ(areaLine({"lib/auth", 7, 1, 2}), "1 task · 2 serious");
    EXPECT_EQ(areaScale({}), 1u);
    EXPECT_EQ(totalsLine(1, 1), "1 finding in 1 round");
    EXPECT_EQ(totalsLine(112, 83), "112 findings in 83 rounds");
    EXPECT_EQ(shownCount(0), "0 findings shown");
    EXPECT_EQ(statusStyle(std::nullopt).text, "Task gone");
    EXPECT_EQ(statusStyle(Wire::FindingStatus::fromRaw("won't fix")).text, "Won't Fix");
    EXPECT_EQ(fixedChip(recent), "Hide fixed · 1");
}

} // namespace
} // namespace findingsrulestest
