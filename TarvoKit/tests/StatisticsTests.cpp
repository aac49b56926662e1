#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Statistics.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

const std::string totals = R"("totals":{"merged":0,"autoMerged":0,"cancelled":0,"created":0,"tasksTouched":0,"handsRaised":0,)"
                           R"("handsOpen":0,"questions":0,"steers":0,"prompts":0,"restarts":0,"reviewRounds":0,"findings":0,)"
                           R"("planVersions":0,"approvals":0})";
const std::string head = R"("days":7,"since":1,"generatedAt":2,"inferred":0,)" + totals;
const std::string emptyLists = R"("handsByReason":[],"findingsByKind":[],"findingsBySeverity":[],"restartsByCause":[],)"
                               R"("prompts":[],"reviewVerdicts":[],"daily":[],"goals":[],"agents":[],"topTasks":[],)"
                               R"("costByRole":[],"costByAgent":[])";
const std::string outcomes = R"("outcomes":{"fixed":0,"disputed":0,"open":0,"unknown":0})";

TEST(Statistics, FixtureRoundTrips)
{
    const auto fixture = loadFixture("statistics.json");
    expectEachRoundTrips<Wire::StatsSummary>(fixture, "StatsSummary");
    expectEachRoundTrips<Wire::DayReport>(fixture, "DayReport");
    expectEachRoundTrips<Wire::GoalTally>(fixture, "GoalTally");
}

TEST(Statistics, SummaryReadingRules)
{
    const RecodeCase cases[] = {
        {"summary with required keys only", recode<Wire::StatsSummary>, "{" + head + "}", "{" + head + "," + emptyLists + "}"},
        {"null and absent hours stay absent", recode<Wire::StatsSummary>, "{" + head + R"(,"hours":null,"calendar":null,"goal":null})",
         "{" + head + "," + emptyLists + "}"},
        {"empty hours stay empty", recode<Wire::StatsSummary>, "{" + head + R"(,"hours":[]})",
         "{" + head + "," + emptyLists + R"(,"hours":[]})"},
        {"null lists read empty", recode<Wire::StatsSummary>, "{" + head + R"(,"daily":null,"costByAgent":null})",
         "{" + head + "," + emptyLists + "}"},
        {"summary without inferred", recode<Wire::StatsSummary>, R"({"days":7,"since":1,"generatedAt":2,)" + totals + "}",
         "error: inferred: missing key"},
        {"summary without totals", recode<Wire::StatsSummary>, R"({"days":7,"since":1,"generatedAt":2,"inferred":0})",
         "error: totals: missing key"},
        {"findings without outcomes fail the summary", recode<Wire::StatsSummary>, "{" + head + R"(,"findings":{"matrix":[]}})",
         "error: findings.outcomes: missing key"},
        {"manual merges without total fail the summary", recode<Wire::StatsSummary>,
         "{" + head + R"(,"manualMerges":{"asIs":0,"withChanges":0}})", "error: manualMerges.total: missing key"},
        {"findings with outcomes only", recode<Wire::StatsFindings>, "{" + outcomes + "}",
         R"({"matrix":[],"areas":[],)" + outcomes + R"(,"byAgent":[],"recent":[]})"},
        {"manual merges with counts only", recode<Wire::StatsManualMerges>, R"({"total":1,"asIs":1,"withChanges":0})",
         R"({"total":1,"asIs":1,"withChanges":0,"byReason":[],"recent":[]})"},
        {"weekday and hour ranges are not checked", recode<Wire::StatsHourCell>, R"({"weekday":9,"hour":30,"merges":0,"hands":0})",
         R"({"weekday":9,"hour":30,"merges":0,"hands":0})"},
        {"hour above 16 bits", recode<Wire::StatsHourCell>, R"({"weekday":0,"hour":65536,"merges":0,"hands":0})",
         "error: hour: number out of range"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Statistics, RowReadingRules)
{
    const std::string row = R"x("task":"t","title":"x","kind":"code","severity":"major","text":"","area":"(no file)")x";
    const RecodeCase cases[] = {
        {"totals without optionals", recode<Wire::StatsTotals>, totals.substr(9), totals.substr(9)},
        {"zero duration is present", recode<Wire::StatsCount>, R"({"key":"k","count":1,"medianMs":0})",
         R"({"key":"k","count":1,"medianMs":0})"},
        {"null median is absent", recode<Wire::StatsCount>, R"({"key":"k","count":1,"medianMs":null})", R"({"key":"k","count":1})"},
        {"null count", recode<Wire::StatsCount>, R"({"key":"k","count":null})", "error: count: null where a value is required"},
        {"negative count", recode<Wire::StatsCount>, R"({"key":"k","count":-1})", "error: count: number out of range"},
        {"fractional count", recode<Wire::StatsCount>, R"({"key":"k","count":0.5})", "error: count: expected a whole number"},
        {"count above 32 bits", recode<Wire::StatsCount>, R"({"key":"k","count":4294967296})", "error: count: number out of range"},
        {"whole cost reads as a double", recode<Wire::StatsCostRow>,
         R"({"key":"total","sessions":1,"costUsd":12,"tokens":5,"unpriced":0})",
         R"({"key":"total","sessions":1,"costUsd":12.0,"tokens":5,"unpriced":0})"},
        {"cost row without unpriced", recode<Wire::StatsCostRow>, R"({"key":"total","sessions":1,"costUsd":1.5,"tokens":5})",
         "error: unpriced: missing key"},
        {"unknown kind and severity", recode<Wire::StatsFindingCell>, R"({"kind":"style","severity":"nit","count":1})",
         R"({"kind":"style","severity":"nit","count":1})"},
        {"unknown task state", recode<Wire::StatsTaskRow>,
         R"({"task":"t","title":"x","goal":"g","state":"parked","touchpoints":1,"hands":0,"steers":0,"questions":0,"reviewRounds":0})",
         R"({"task":"t","title":"x","goal":"g","state":"parked","touchpoints":1,"hands":0,"steers":0,"questions":0,"reviewRounds":0})"},
        {"finding row without status", recode<Wire::StatsFindingRow>, "{" + row + R"(,"raisedIn":1,"at":2})",
         "{" + row + R"(,"raisedIn":1,"at":2})"},
        {"finding row without raisedIn", recode<Wire::StatsFindingRow>, "{" + row + R"(,"at":2})", "error: raisedIn: missing key"},
        {"finding row without at", recode<Wire::StatsFindingRow>, "{" + row + R"(,"raisedIn":1})", "error: at: missing key"},
        {"day report without sections", recode<Wire::DayReport>,
         R"({"login":"a","since":0,"until":1,"title":"t","markdown":"","slack":""})",
         R"({"login":"a","since":0,"until":1,"title":"t","sections":[],"markdown":"","slack":""})"},
        {"day report without slack", recode<Wire::DayReport>, R"({"login":"a","since":0,"until":1,"title":"t","markdown":""})",
         "error: slack: missing key"},
        {"section without items", recode<Wire::ReportSection>, R"({"key":"merged","title":"Merged"})",
         R"({"key":"merged","title":"Merged","items":[]})"},
        {"report item with required keys only", recode<Wire::ReportItem>, R"({"id":"t","url":"u","title":"x","owner":"o","pr":null})",
         R"({"id":"t","url":"u","title":"x","owner":"o"})"},
        {"tally without total", recode<Wire::GoalTally>, R"({"goal":"g","merged":1,"cancelled":0,"closed":0})",
         "error: total: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Statistics, OptionalFieldsStartAbsent)
{
    const Wire::StatsSummary summary{.days = 7, .since = 1, .generatedAt = 2};
    EXPECT_FALSE(summary.hours) << "absent, not an empty grid";
    EXPECT_FALSE(summary.calendar);
    EXPECT_FALSE(summary.costTotal || summary.findings || summary.manualMerges || summary.goal || summary.timeZone);
    const Wire::StatsFindingRow row{.task = "t", .kind = Wire::FindingKind::code};
    EXPECT_FALSE(row.status) << "absent, distinct from any finding status";
    EXPECT_FALSE(row.file);
    const Wire::StatsTotals none{};
    EXPECT_FALSE(none.closed || none.cycleMedianMs || none.firstTryApproval || none.steersPerTask);
}

} // namespace
