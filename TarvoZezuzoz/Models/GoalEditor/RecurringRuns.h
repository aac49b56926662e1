#pragma once

// A goal's recurring and one-off scheduled runs: when a run next starts (later runs keep the first
// run's time of day in the run's time zone, across daylight saving), how its schedule reads, a new
// run's starting values, and the run editor's form with the record it hands back.

#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Planning.h>
#include <TarvoKit/Wire/RecurringInterval.h>

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RecurringRuns {

bool isOnce(const Wire::Recurring& run);
// The goal's runs as the sheet lists them: running ones before paused ones, each by next start.
std::vector<Wire::Recurring> listed(const std::vector<Wire::Recurring>& runs, std::string_view goalId);
std::uint32_t minutesPerUnit(const Wire::RecurringUnit& unit);

// The run's zone; the given fallback when the run names none this computer knows.
QTimeZone zoneOf(const Wire::Recurring& run, const QTimeZone& fallback);
// The first start of the run after `after` (milliseconds since 1970): a one-off run starts at its
// `firstAt` only; a repeating run every whole number of days keeps the first run's time of day in
// its zone; other intervals count in elapsed time. None when the run cannot start again.
std::optional<std::uint64_t> nextStart(const Wire::Recurring& run, std::uint64_t after, const QTimeZone& zone);

// "Every week", "Every 2 days", "Every 90 minutes": the stored interval as it reads, whole.
std::string everyText(const Wire::Recurring& run);
// "Tue, Mar 4, 9:00 AM" in the locale, as the zone's clocks show it.
std::string when(std::uint64_t millis, const QLocale& locale, const QTimeZone& zone);
// "Every week · acme/api · claude", "Once · Tue, Mar 4, 9:00 AM · claude".
std::string scheduleLine(const Wire::Recurring& run, const QLocale& locale, const QTimeZone& zone);
// "Next: …", "Not running", or nothing for a one-off that still waits. `now` is used when the
// factory has not planned the run yet.
std::string statusText(const Wire::Recurring& run, std::uint64_t now, const QLocale& locale, const QTimeZone& zone);
std::string runNowHelp(const Wire::Recurring& run);
std::string explainer(const std::string& goalName);

// A new run of the goal: once a week, first tomorrow at 09:00 in the zone, by claude.
Wire::Recurring blank(const Wire::Goal& goal, std::uint64_t now, const QTimeZone& zone);

// The run editor's form.
struct Draft {
    Wire::Recurring item;
    // The interval as shown: a whole count of a unit; a stored interval that is no whole number of
    // its unit shows in a smaller unit, so an unchanged save keeps it.
    Wire::RecurringInterval interval;
    std::int64_t first = 0;
    bool once = false;
};

Draft draftOf(const Wire::Recurring& run);
bool isNew(const Draft& draft);
std::string heading(const Draft& draft);
// The title and the brief are not blank, and the first run is not before 1970.
bool valid(const Draft& draft);
// The highest count the stepper offers for a unit.
std::uint32_t maxCount(Wire::IntervalUnit unit);
// A unit change keeps the count within the new unit's range.
void setUnit(Draft& draft, Wire::IntervalUnit unit);
std::string unitWord(Wire::IntervalUnit unit, std::uint32_t count);
// The repository picker of a goal with two or more: the goal's default (no repository of the run's
// own) and then each of the goal's. A run keeps its repository until the person picks another.
inline constexpr std::string_view defaultRepoChoice = "The goal's default";
std::vector<std::string> repoChoices(const Wire::Goal& goal);
void chooseRepo(Draft& draft, const std::string& choice);
std::string shownRepo(const Draft& draft);
// The record the editor hands back; `newID` names a new run.
Wire::Recurring saved(const Draft& draft, const std::string& newID);

// The run editor's form while the factory may change or delete the run under it: what the person
// has not edited follows the factory; what they edited stays as typed, and a factory change to it
// is flagged, as is the run's deletion.
struct RunEditing {
    Draft draft;
    // The run as the editor opened on it, and as the factory last reported it.
    Draft opened;
    Draft reference;
    bool removed = false;

    static RunEditing start(const Wire::Recurring& run);
    void takeReference(const Wire::Recurring& next);
    void takeRemoval();
    bool changedElsewhere() const;
};
// "Someone changed this run while you were editing. …", or the deleted form; none while neither.
std::optional<std::string> elsewhereNote(const RunEditing& editing);

} // namespace RecurringRuns
