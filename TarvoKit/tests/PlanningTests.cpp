#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Planning.h>
#include <TarvoKit/Wire/RecurringInterval.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;
using Wire::IntervalUnit;
using Wire::RecurringUnit;

const std::string draft = R"("id":"d","idea":"i","agent":"claude","state":"choosing")";
const std::string recurring = R"("id":"r","goal":"g","title":"t","brief":"b","agent":"claude","every":60,"unit":"hours",)"
                              R"("firstAt":1,"timeZone":"UTC","nextAt":0,"paused":false,"by":"m")";

TEST(Planning, FixtureRoundTrips)
{
    const auto fixture = loadFixture("planning.json");
    expectEachRoundTrips<Wire::Draft>(fixture, "Draft");
    expectEachRoundTrips<Wire::ScoutRun>(fixture, "ScoutRun");
    expectEachRoundTrips<Wire::RepoSetupRun>(fixture, "RepoSetupRun");
    expectEachRoundTrips<Wire::Recurring>(fixture, "Recurring");
    expectEachRoundTrips<Wire::GoalFollow>(fixture, "GoalFollow");
}

TEST(Planning, ReadingRules)
{
    const RecodeCase cases[] = {
        {"draft without lists", recode<Wire::Draft>, "{" + draft + R"(,"logFrom":0})",
         "{" + draft + R"(,"also":[],"doneWhen":[],"log":[],"logFrom":0})"},
        {"draft with null lists", recode<Wire::Draft>, "{" + draft + R"(,"also":null,"doneWhen":null,"log":null,"logFrom":3,"goal":null})",
         "{" + draft + R"(,"also":[],"doneWhen":[],"log":[],"logFrom":3})"},
        {"draft without logFrom", recode<Wire::Draft>, "{" + draft + R"(,"log":[]})", "error: logFrom: missing key"},
        {"log line without text fails the draft", recode<Wire::Draft>, "{" + draft + R"(,"log":[{"kind":"tool"}],"logFrom":0})",
         "error: log[0].text: missing key"},
        {"new goal without summary fails the draft", recode<Wire::Draft>,
         "{" + draft + R"(,"logFrom":0,"newGoal":{"name":"n"}})", "error: newGoal.summary: missing key"},
        {"new goal without repos", recode<Wire::NewGoalIdea>, R"({"name":"n","summary":""})", R"({"name":"n","summary":"","repos":[]})"},
        {"scout run without tasks", recode<Wire::ScoutRun>, R"({"goal":"g","by":"b","state":"running","startedAt":1})",
         R"({"goal":"g","by":"b","state":"running","startedAt":1,"tasks":[]})"},
        {"suggestion without notes", recode<Wire::RepoSetupSuggestion>,
         R"({"scripts":{},"prompts":{"planner":"","builder":"","reviewer":""}})",
         R"({"scripts":{},"prompts":{"planner":"","builder":"","reviewer":""},"notes":[]})"},
        {"suggestion without scripts", recode<Wire::RepoSetupSuggestion>, R"({"prompts":{"planner":"","builder":"","reviewer":""}})",
         "error: scripts: missing key"},
        {"run whose suggestion lacks prompts", recode<Wire::RepoSetupRun>,
         R"({"repo":"a/b","by":"m","state":"done","startedAt":1,"suggestion":{"scripts":{}}})", "error: suggestion.prompts: missing key"},
        {"repeating entry has no once", recode<Wire::Recurring>, "{" + recurring + R"(,"once":null})", "{" + recurring + "}"},
        {"every beyond 32 bits", recode<Wire::Recurring>,
         R"({"id":"r","goal":"g","title":"t","brief":"b","agent":"claude","every":4294967296,"unit":"hours",)"
         R"("firstAt":1,"timeZone":"UTC","nextAt":0,"paused":false,"by":"m"})",
         "error: every: number out of range"},
        {"unit the app does not know", recode<Wire::Recurring>,
         R"({"id":"r","goal":"g","title":"t","brief":"b","agent":"claude","every":60,"unit":"months",)"
         R"("firstAt":1,"timeZone":"UTC","nextAt":0,"paused":false,"by":"m"})",
         R"({"id":"r","goal":"g","title":"t","brief":"b","agent":"claude","every":60,"unit":"months",)"
         R"("firstAt":1,"timeZone":"UTC","nextAt":0,"paused":false,"by":"m"})"},
        {"follow without following", recode<Wire::GoalFollow>, R"({"goal":"g"})", "error: following: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Planning, OptionalFieldsStartAbsent)
{
    const Wire::Recurring entry{.id = "", .goal = "g", .agent = "claude", .every = 10080};
    EXPECT_FALSE(entry.once) << "absent, which is not false";
    EXPECT_FALSE(entry.repo || entry.lastRunAt || entry.lastTask);
    EXPECT_EQ(Wire::encodeJSON(entry).value().find("once"), std::string::npos);
    Wire::Recurring oneOff = entry;
    oneOff.once = true;
    EXPECT_NE(Wire::encodeJSON(oneOff).value().find(R"("once":true)"), std::string::npos);

    const Wire::Draft fresh{.id = "d", .idea = "i", .agent = "claude"};
    EXPECT_FALSE(fresh.machine || fresh.goal || fresh.newGoal || fresh.why || fresh.title || fresh.brief || fresh.progress ||
                 fresh.error);
    const Wire::RepoSetupRun run{.repo = "a/b", .by = "m"};
    EXPECT_FALSE(run.progress || run.suggestion || run.error);
    EXPECT_FALSE(Wire::ScoutRun{}.error);
}

TEST(RecurringInterval, ShownIntervalKeepsTheStoredMinutes)
{
    const struct {
        std::uint32_t every;
        RecurringUnit unit;
        Wire::RecurringInterval shown;
        const char* text;
    } cases[] = {
        {10080, RecurringUnit::weeks, {1, IntervalUnit::weeks}, "Every week"},
        {2880, RecurringUnit::days, {2, IntervalUnit::days}, "Every 2 days"},
        {120, RecurringUnit::hours, {2, IntervalUnit::hours}, "Every 2 hours"},
        {60, RecurringUnit::hours, {1, IntervalUnit::hours}, "Every hour"},
        // Intervals that are no whole number of their unit fall back to a unit that divides them.
        {90, RecurringUnit::hours, {90, IntervalUnit::minutes}, "Every 90 minutes"},
        {30, RecurringUnit::days, {30, IntervalUnit::minutes}, "Every 30 minutes"},
        {150, RecurringUnit::hours, {150, IntervalUnit::minutes}, "Every 150 minutes"},
        {2940, RecurringUnit::days, {49, IntervalUnit::hours}, "Every 49 hours"},
        {11520, RecurringUnit::weeks, {8, IntervalUnit::days}, "Every 8 days"},
        {1, RecurringUnit::weeks, {1, IntervalUnit::minutes}, "Every minute"},
        // A smaller unit is never shown as a larger one, even where it divides.
        {10080, RecurringUnit::hours, {168, IntervalUnit::hours}, "Every 168 hours"},
        {0, RecurringUnit::days, {0, IntervalUnit::days}, "Every 0 days"},
        // A unit text this app does not know counts as hours.
        {120, RecurringUnit::other("months"), {2, IntervalUnit::hours}, "Every 2 hours"},
        {4294967295u, RecurringUnit::weeks, {4294967295u, IntervalUnit::minutes}, "Every 4294967295 minutes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.every) + " " + std::string(c.unit.rawValue()));
        const auto shown = Wire::shownInterval(c.every, c.unit);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Wire::intervalText(shown), c.text);
        EXPECT_EQ(Wire::intervalMinutes(shown), c.every) << "saving unchanged writes the same interval back";
    }
}

TEST(RecurringInterval, EditingAndSaving)
{
    EXPECT_EQ(Wire::intervalMinutes({3, IntervalUnit::days}), 4320u);
    EXPECT_EQ(Wire::intervalMinutes({100, IntervalUnit::weeks}), 1008000u);
    EXPECT_EQ(Wire::intervalMinutes({426088, IntervalUnit::weeks}), 4294967040u);
    EXPECT_EQ(Wire::intervalMinutes({426089, IntervalUnit::weeks}), std::nullopt) << "refused, not wrapped";
    EXPECT_EQ(Wire::intervalMinutes({4294967295u, IntervalUnit::minutes}), 4294967295u);

    EXPECT_EQ(Wire::storedUnit(IntervalUnit::days, RecurringUnit::weeks), RecurringUnit::days);
    EXPECT_EQ(Wire::storedUnit(IntervalUnit::minutes, RecurringUnit::hours), RecurringUnit::hours)
        << "minutes are never stored; the run keeps its unit";
    EXPECT_EQ(Wire::storedUnit(IntervalUnit::minutes, RecurringUnit::other("months")), RecurringUnit::other("months"));
}

} // namespace
