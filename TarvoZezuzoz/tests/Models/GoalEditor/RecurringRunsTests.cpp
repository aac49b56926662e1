// Recurring runs: local times across daylight-saving changes in three zones, the next start of
// daily, weekly and hourly runs over month ends and a leap day, the schedule texts, and the run
// editor's form and the record it hands back.

#include <TarvoZezuzoz/Models/GoalEditor/RecurringRuns.h>
#include <TarvoZezuzoz/Models/GoalEditor/ZonedTime.h>

#include <gtest/gtest.h>

namespace recurringrunstest {
namespace {

std::uint64_t utc(const char* iso)
{
    return std::uint64_t(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch());
}

struct LocalCase {
    const char* name;
    const char* zone;
    QDate date;
    QTime time;
    const char* expected;
};

class LocalTimes : public ::testing::TestWithParam<LocalCase> {};

TEST_P(LocalTimes, SkippedMoveForwardDoubledTakeTheFirst)
{
    const LocalCase& row = GetParam();
    const QTimeZone zone(row.zone);
    ASSERT_TRUE(zone.isValid()) << row.zone;
    EXPECT_EQ(std::uint64_t(ZonedTime::at(row.date, row.time, zone).toMSecsSinceEpoch()), utc(row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    ThreeZones, LocalTimes,
    ::testing::Values(
        LocalCase{"NewYorkSpringGap", "America/New_York", {2026, 3, 8}, {2, 30}, "2026-03-08T07:00:00Z"},
        LocalCase{"NewYorkFallDouble", "America/New_York", {2026, 11, 1}, {1, 30}, "2026-11-01T05:30:00Z"},
        LocalCase{"BerlinSpringGap", "Europe/Berlin", {2026, 3, 29}, {2, 30}, "2026-03-29T01:00:00Z"},
        LocalCase{"BerlinAutumnDouble", "Europe/Berlin", {2026, 10, 25}, {2, 30}, "2026-10-25T00:30:00Z"},
        LocalCase{"SydneySpringGap", "Australia/Sydney", {2026, 10, 4}, {2, 30}, "2026-10-03T16:00:00Z"},
        LocalCase{"SydneyAutumnDouble", "Australia/Sydney", {2026, 4, 5}, {2, 30}, "2026-04-04T15:30:00Z"},
        LocalCase{"BerlinSummer", "Europe/Berlin", {2026, 7, 1}, {9, 0}, "2026-07-01T07:00:00Z"}),
    [](const auto& info) { return std::string(info.param.name); });

Wire::Recurring run(const char* firstAt, std::uint32_t every, Wire::RecurringUnit unit, const char* zone)
{
    Wire::Recurring made;
    made.id = "r1";
    made.goal = "g-auth";
    made.title = "Deps";
    made.brief = "Check";
    made.agent = "claude";
    made.every = every;
    made.unit = std::move(unit);
    made.firstAt = utc(firstAt);
    made.timeZone = zone;
    return made;
}

struct NextCase {
    const char* name;
    Wire::Recurring run;
    const char* after;
    std::optional<const char*> next;
};

class NextStarts : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextStarts, KeepTheTimeOfDayInTheRunsZone)
{
    const NextCase& row = GetParam();
    const QTimeZone zone = RecurringRuns::zoneOf(row.run, QTimeZone::utc());
    const std::optional<std::uint64_t> next = RecurringRuns::nextStart(row.run, utc(row.after), zone);
    EXPECT_EQ(next, row.next ? std::optional(utc(*row.next)) : std::nullopt);
}

Wire::Recurring once(Wire::Recurring made)
{
    made.once = true;
    return made;
}

const auto days = Wire::RecurringUnit::days;
const auto weeks = Wire::RecurringUnit::weeks;
const auto hours = Wire::RecurringUnit::hours;

INSTANTIATE_TEST_SUITE_P(
    Schedules, NextStarts,
    ::testing::Values(
        NextCase{"DailyOverSpringForward", run("2026-03-07T14:00:00Z", 1440, days, "America/New_York"), "2026-03-07T15:00:00Z",
                 "2026-03-08T13:00:00Z"},
        NextCase{"WeeklyOverAutumnBack", run("2026-10-20T07:00:00Z", 10080, weeks, "Europe/Berlin"), "2026-10-20T08:00:00Z",
                 "2026-10-27T08:00:00Z"},
        NextCase{"SkippedTimeMovesForward", run("2026-03-07T07:30:00Z", 1440, days, "America/New_York"), "2026-03-07T08:00:00Z",
                 "2026-03-08T07:00:00Z"},
        NextCase{"DoubledTimeTakesTheFirst", run("2026-10-31T05:30:00Z", 1440, days, "America/New_York"), "2026-10-31T06:00:00Z",
                 "2026-11-01T05:30:00Z"},
        NextCase{"MonthEnd", run("2026-01-31T08:00:00Z", 1440, days, "Europe/Berlin"), "2026-01-31T09:00:00Z", "2026-02-01T08:00:00Z"},
        NextCase{"IntoLeapDay", run("2028-02-27T22:00:00Z", 1440, days, "Australia/Sydney"), "2028-02-27T23:00:00Z",
                 "2028-02-28T22:00:00Z"},
        NextCase{"OutOfLeapDay", run("2028-02-27T22:00:00Z", 1440, days, "Australia/Sydney"), "2028-02-28T22:00:00Z",
                 "2028-02-29T22:00:00Z"},
        NextCase{"FortnightFromLeapDayOverSpringForward", run("2028-02-29T14:00:00Z", 20160, weeks, "America/New_York"),
                 "2028-03-01T00:00:00Z", "2028-03-14T13:00:00Z"},
        NextCase{"AYearOfDays", run("2026-01-01T08:00:00Z", 1440, days, "Europe/Berlin"), "2026-12-31T12:00:00Z", "2027-01-01T08:00:00Z"},
        NextCase{"HoursCountElapsedTime", run("2026-03-08T06:00:00Z", 90, hours, "America/New_York"), "2026-03-08T07:00:00Z",
                 "2026-03-08T07:30:00Z"},
        NextCase{"NotStartedYet", run("2026-05-01T08:00:00Z", 1440, days, "Europe/Berlin"), "2026-04-01T00:00:00Z", "2026-05-01T08:00:00Z"},
        NextCase{"OneOffAhead", once(run("2026-05-01T08:00:00Z", 1440, days, "Europe/Berlin")), "2026-04-01T00:00:00Z",
                 "2026-05-01T08:00:00Z"},
        NextCase{"OneOffPast", once(run("2026-05-01T08:00:00Z", 1440, days, "Europe/Berlin")), "2026-06-01T00:00:00Z", std::nullopt},
        NextCase{"UnknownZoneFallsBack", run("2026-01-31T08:00:00Z", 1440, days, "Mars/Olympus"), "2026-01-31T09:00:00Z",
                 "2026-02-01T08:00:00Z"}),
    [](const auto& info) { return std::string(info.param.name); });

// The run editor's pickers know no zones: they show the run's zone's clocks as UTC wall times, and
// a picked wall time becomes its moment in the zone, skipped times moving on, doubled taking the first.
TEST(RecurringPickerTimes, ShowTheClocksOfTheRunsZone)
{
    const QTimeZone newYork("America/New_York");
    const auto wall = [](QDate date, QTime time) { return QDateTime(date, time, Qt::UTC); };
    EXPECT_EQ(ZonedTime::wallClock(std::int64_t(utc("2026-03-03T14:00:00Z")), newYork), wall({2026, 3, 3}, {9, 0}));
    EXPECT_EQ(ZonedTime::wallClock(std::int64_t(utc("2026-07-03T13:00:00Z")), newYork), wall({2026, 7, 3}, {9, 0}));
    struct PickedCase {
        QDateTime picked;
        const char* moment;
    };
    for (const PickedCase& row : {PickedCase{wall({2026, 3, 3}, {9, 0}), "2026-03-03T14:00:00Z"},
                                  PickedCase{wall({2026, 3, 8}, {2, 30}), "2026-03-08T07:00:00Z"},
                                  PickedCase{wall({2026, 11, 1}, {1, 30}), "2026-11-01T05:30:00Z"}}) {
        SCOPED_TRACE(row.moment);
        EXPECT_EQ(ZonedTime::fromWallClock(row.picked, newYork), std::int64_t(utc(row.moment)));
    }
}

TEST(RecurringTexts, EveryScheduleAndStatus)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QTimeZone zone("America/New_York");
    Wire::Recurring weekly = run("2026-03-03T14:00:00Z", 10080, weeks, "America/New_York");
    EXPECT_EQ(RecurringRuns::everyText(weekly), "Every week");
    EXPECT_EQ(RecurringRuns::everyText(run("2026-03-03T14:00:00Z", 2880, days, "")), "Every 2 days");
    EXPECT_EQ(RecurringRuns::everyText(run("2026-03-03T14:00:00Z", 90, hours, "")), "Every 90 minutes")
        << "an interval that is no whole number of hours reads as it is stored";
    EXPECT_EQ(RecurringRuns::everyText(run("2026-03-03T14:00:00Z", 120, hours, "")), "Every 2 hours");
    EXPECT_EQ(RecurringRuns::everyText(run("2026-03-03T14:00:00Z", 120, Wire::RecurringUnit::other("fortnights"), "")),
              "Every 2 hours");
    EXPECT_EQ(RecurringRuns::when(weekly.firstAt, us, zone), "Tue, Mar 3, 9:00\u202FAM");
    weekly.repo = "acme/api";
    EXPECT_EQ(RecurringRuns::scheduleLine(weekly, us, zone), "Every week \u00B7 acme/api \u00B7 claude");
    weekly.nextAt = utc("2026-03-10T13:00:00Z");
    EXPECT_EQ(RecurringRuns::statusText(weekly, 0, us, zone), "Next: Tue, Mar 10, 9:00\u202FAM");
    weekly.paused = true;
    EXPECT_EQ(RecurringRuns::statusText(weekly, 0, us, zone), "Not running");
    const Wire::Recurring oneOff = once(run("2026-03-03T14:00:00Z", 10080, weeks, ""));
    EXPECT_EQ(RecurringRuns::scheduleLine(oneOff, us, zone), "Once \u00B7 Tue, Mar 3, 9:00\u202FAM \u00B7 claude");
    EXPECT_EQ(RecurringRuns::statusText(oneOff, 0, us, zone), "");
    EXPECT_EQ(RecurringRuns::runNowHelp(oneOff), "Run now: start its task now, instead of at its time");
}

TEST(RecurringBlank, TomorrowAtNineInTheZone)
{
    Wire::Goal goal;
    goal.id = "g-auth";
    const Wire::Recurring made = RecurringRuns::blank(goal, utc("2026-03-07T20:00:00Z"), QTimeZone("America/New_York"));
    EXPECT_EQ(made.firstAt, utc("2026-03-08T13:00:00Z")) << "09:00 the next day, after the clocks went forward";
    EXPECT_EQ(made.timeZone, "America/New_York");
    EXPECT_EQ(made.every, 10080u);
    EXPECT_EQ(made.goal, "g-auth");
    EXPECT_TRUE(made.id.empty());
    EXPECT_FALSE(made.once);
}

TEST(RecurringEditorForm, KeepsStoredValuesUnlessEdited)
{
    Wire::Goal goal;
    goal.repos = {"acme/api"};
    Wire::Recurring stored = run("2026-03-03T14:00:00Z", 90, hours, "America/New_York");
    stored.repo = "acme/web";
    RecurringRuns::Draft draft = RecurringRuns::draftOf(stored);
    Wire::Recurring saved = RecurringRuns::saved(draft, "unused");
    EXPECT_EQ(saved, stored) << "an unchanged save changes nothing, the interval and the repository included";

    draft = RecurringRuns::draftOf(run("2026-03-03T14:00:00Z", 4320, days, ""));
    EXPECT_EQ(draft.interval.count, 3u);
    draft.interval.count = 100;
    RecurringRuns::setUnit(draft, Wire::IntervalUnit::weeks);
    EXPECT_EQ(draft.interval.count, 52u) << "a unit change keeps the count in range";
    EXPECT_EQ(RecurringRuns::saved(draft, "").every, 52u * 10080);
    EXPECT_EQ(RecurringRuns::saved(draft, "").unit, weeks);
    EXPECT_EQ(RecurringRuns::unitWord(Wire::IntervalUnit::weeks, 1), "week");
    EXPECT_EQ(RecurringRuns::unitWord(Wire::IntervalUnit::weeks, 2), "weeks");

    Wire::Goal two;
    two.repos = {"acme/api", "acme/web"};
    RecurringRuns::Draft picking = RecurringRuns::draftOf(run("2026-03-03T14:00:00Z", 60, hours, ""));
    EXPECT_EQ(RecurringRuns::shownRepo(picking), RecurringRuns::defaultRepoChoice);
    EXPECT_EQ(RecurringRuns::saved(picking, "").repo, std::nullopt);
    RecurringRuns::chooseRepo(picking, "acme/web");
    EXPECT_EQ(RecurringRuns::saved(picking, "").repo, "acme/web");
    EXPECT_EQ(RecurringRuns::repoChoices(two).size(), 3u);
}

TEST(RecurringEditorForm, NewRunsValidityHeadingAndOnce)
{
    Wire::Recurring fresh = run("2026-03-03T14:00:00Z", 10080, weeks, "");
    fresh.id.clear();
    fresh.title = "  \t";
    RecurringRuns::Draft draft = RecurringRuns::draftOf(fresh);
    EXPECT_EQ(RecurringRuns::heading(draft), "New recurring task");
    EXPECT_FALSE(RecurringRuns::valid(draft));
    draft.item.title = "  Deps  ";
    draft.item.brief = " \n ";
    EXPECT_FALSE(RecurringRuns::valid(draft));
    draft.item.brief = "\n Check deps \n";
    EXPECT_TRUE(RecurringRuns::valid(draft));
    draft.first = -1;
    EXPECT_FALSE(RecurringRuns::valid(draft)) << "a first run before 1970 has no value to send";
    draft.first = std::int64_t(fresh.firstAt);
    draft.once = true;
    EXPECT_EQ(RecurringRuns::heading(draft), "New scheduled task");
    const Wire::Recurring saved = RecurringRuns::saved(draft, "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(saved.id, "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(saved.title, "Deps");
    EXPECT_EQ(saved.brief, "\n Check deps \n");
    EXPECT_EQ(saved.once, true);
    draft.once = false;
    EXPECT_EQ(RecurringRuns::saved(draft, "x").once, std::nullopt);
    draft.item.id = "r1";
    EXPECT_EQ(RecurringRuns::heading(draft), "Edit recurring task");
}

// The factory changes a run while its editor is open: untouched fields follow, typed ones stay, and
// a change under a typed field or the run's deletion is flagged.
struct FollowCase {
    const char* name;
    void (*edit)(RecurringRuns::Draft&);
    void (*elsewhere)(Wire::Recurring&);
    void (*expect)(const RecurringRuns::Draft&);
    bool flagged;
};

class RecurringFollow : public ::testing::TestWithParam<FollowCase> {};

TEST_P(RecurringFollow, UntouchedFollowsTypedStaysConflictsAreFlagged)
{
    const FollowCase& row = GetParam();
    Wire::Recurring stored = run("2026-03-03T14:00:00Z", 10080, weeks, "Europe/Berlin");
    stored.title = "Deps";
    RecurringRuns::RunEditing editing = RecurringRuns::RunEditing::start(stored);
    row.edit(editing.draft);
    Wire::Recurring next = stored;
    next.nextAt = 1'900'000'000'000;
    next.paused = true;
    row.elsewhere(next);
    editing.takeReference(next);
    row.expect(editing.draft);
    EXPECT_EQ(editing.draft.item.nextAt, 1'900'000'000'000u) << "what the form does not edit is the factory's";
    EXPECT_TRUE(editing.draft.item.paused);
    EXPECT_EQ(editing.changedElsewhere(), row.flagged);
    EXPECT_EQ(RecurringRuns::elsewhereNote(editing).has_value(), row.flagged);
    // A later change elsewhere to something else keeps the typed value and the flag.
    next.lastTask = "ATL-1";
    editing.takeReference(next);
    row.expect(editing.draft);
    EXPECT_EQ(editing.changedElsewhere(), row.flagged);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecurringFollow,
    ::testing::Values(
        FollowCase{"untouchedTitleFollows", [](RecurringRuns::Draft&) {}, [](Wire::Recurring& r) { r.title = "Theirs"; },
                   [](const RecurringRuns::Draft& d) { EXPECT_EQ(d.item.title, "Theirs"); }, false},
        FollowCase{"typedTitleStaysOverTheirs", [](RecurringRuns::Draft& d) { d.item.title = "Mine"; }, [](Wire::Recurring& r) { r.title = "Theirs"; },
                   [](const RecurringRuns::Draft& d) { EXPECT_EQ(d.item.title, "Mine"); }, true},
        FollowCase{"typedTitleTheirBriefFollows", [](RecurringRuns::Draft& d) { d.item.title = "Mine"; }, [](Wire::Recurring& r) { r.brief = "New brief"; },
                   [](const RecurringRuns::Draft& d) {
                       EXPECT_EQ(d.item.title, "Mine");
                       EXPECT_EQ(d.item.brief, "New brief");
                   },
                   false},
        FollowCase{"sameChangeOnBothSidesIsNoConflict", [](RecurringRuns::Draft& d) { d.item.title = "Same"; }, [](Wire::Recurring& r) { r.title = "Same"; },
                   [](const RecurringRuns::Draft& d) { EXPECT_EQ(d.item.title, "Same"); }, false},
        FollowCase{"untouchedIntervalFollowsWithItsUnit", [](RecurringRuns::Draft&) {},
                   [](Wire::Recurring& r) {
                       r.every = 2880;
                       r.unit = days;
                   },
                   [](const RecurringRuns::Draft& d) {
                       EXPECT_EQ(d.interval, (Wire::RecurringInterval{2, Wire::IntervalUnit::days}));
                       EXPECT_EQ(RecurringRuns::saved(d, "").every, 2880u);
                   },
                   false},
        FollowCase{"typedCountStaysOverTheirInterval", [](RecurringRuns::Draft& d) { d.interval.count = 3; },
                   [](Wire::Recurring& r) { r.every = 20160; },
                   [](const RecurringRuns::Draft& d) { EXPECT_EQ(RecurringRuns::saved(d, "").every, 3u * 10080); }, true},
        FollowCase{"typedOnceStaysTheirFirstRunFollows", [](RecurringRuns::Draft& d) { d.once = true; },
                   [](Wire::Recurring& r) { r.firstAt = utc("2026-04-01T07:00:00Z"); },
                   [](const RecurringRuns::Draft& d) {
                       EXPECT_TRUE(d.once);
                       EXPECT_EQ(d.first, std::int64_t(utc("2026-04-01T07:00:00Z")));
                   },
                   false},
        FollowCase{"typedRepoStaysOverTheirs", [](RecurringRuns::Draft& d) { d.item.repo = "acme/web"; }, [](Wire::Recurring& r) { r.repo = "acme/api"; },
                   [](const RecurringRuns::Draft& d) { EXPECT_EQ(d.item.repo, "acme/web"); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecurringFollow, ADeletionElsewhereIsSaidAndAComebackClearsIt)
{
    const Wire::Recurring stored = run("2026-03-03T14:00:00Z", 10080, weeks, "Europe/Berlin");
    RecurringRuns::RunEditing editing = RecurringRuns::RunEditing::start(stored);
    editing.draft.item.title = "Mine";
    EXPECT_EQ(RecurringRuns::elsewhereNote(editing), std::nullopt);
    editing.takeRemoval();
    ASSERT_TRUE(RecurringRuns::elsewhereNote(editing));
    EXPECT_NE(RecurringRuns::elsewhereNote(editing)->find("deleted"), std::string::npos);
    EXPECT_EQ(editing.draft.item.title, "Mine");
    editing.takeReference(stored);
    EXPECT_EQ(RecurringRuns::elsewhereNote(editing), std::nullopt);
    EXPECT_EQ(editing.draft.item.title, "Mine");
}

} // namespace
} // namespace recurringrunstest
