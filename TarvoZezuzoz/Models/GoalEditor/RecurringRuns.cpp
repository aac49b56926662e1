#include <TarvoZezuzoz/Models/GoalEditor/RecurringRuns.h>

#include <TarvoZezuzoz/Models/GoalEditor/PromptLayers.h>
#include <TarvoZezuzoz/Models/GoalEditor/ZonedTime.h>

#include <QByteArray>

#include <algorithm>
#include <array>
#include <iterator>

namespace RecurringRuns {
namespace {

constexpr std::int64_t millisPerMinute = 60'000;
constexpr std::uint32_t minutesPerDay = 1440;

std::optional<std::uint64_t> atOrAfter(std::int64_t millis, std::uint64_t after)
{
    if (millis < 0 || std::uint64_t(millis) <= after)
        return std::nullopt;
    return std::uint64_t(millis);
}

// Run k of a run every `days` days: k·days after the first run's day, at its time of day.
std::int64_t dailyStart(const QDateTime& first, std::int64_t k, std::int64_t days, const QTimeZone& zone)
{
    return ZonedTime::at(first.date().addDays(k * days), first.time(), zone).toMSecsSinceEpoch();
}

} // namespace

bool isOnce(const Wire::Recurring& run)
{
    return run.once.value_or(false);
}

std::vector<Wire::Recurring> listed(const std::vector<Wire::Recurring>& runs, std::string_view goalId)
{
    std::vector<Wire::Recurring> shown;
    std::ranges::copy_if(runs, std::back_inserter(shown), [goalId](const Wire::Recurring& run) { return run.goal == goalId; });
    std::ranges::stable_sort(shown, [](const Wire::Recurring& a, const Wire::Recurring& b) {
        if (a.paused != b.paused)
            return !a.paused;
        return a.nextAt < b.nextAt;
    });
    return shown;
}

std::uint32_t minutesPerUnit(const Wire::RecurringUnit& unit)
{
    if (unit == Wire::RecurringUnit::weeks)
        return 10080;
    if (unit == Wire::RecurringUnit::days)
        return minutesPerDay;
    return 60;
}

QTimeZone zoneOf(const Wire::Recurring& run, const QTimeZone& fallback)
{
    const QByteArray id = QByteArray::fromStdString(run.timeZone);
    if (id.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(id))
        return fallback;
    return QTimeZone(id);
}

std::optional<std::uint64_t> nextStart(const Wire::Recurring& run, std::uint64_t after, const QTimeZone& zone)
{
    const auto first = std::int64_t(run.firstAt);
    if (isOnce(run) || std::uint64_t(first) > after)
        return atOrAfter(first, after);
    if (run.every == 0)
        return std::nullopt;
    const auto elapsed = std::int64_t(after) - first;
    if (run.every % minutesPerDay != 0) {
        const std::int64_t step = std::int64_t(run.every) * millisPerMinute;
        return std::uint64_t(first + (elapsed / step + 1) * step);
    }
    const std::int64_t days = run.every / minutesPerDay;
    const QDateTime firstLocal = QDateTime::fromMSecsSinceEpoch(first, zone);
    // A day is 23 to 25 hours: start one step before the estimate and walk forward.
    std::int64_t k = std::max<std::int64_t>(0, elapsed / (days * minutesPerDay * millisPerMinute) - 1);
    while (dailyStart(firstLocal, k, days, zone) <= std::int64_t(after))
        ++k;
    return std::uint64_t(dailyStart(firstLocal, k, days, zone));
}

std::string everyText(const Wire::Recurring& run)
{
    Wire::RecurringInterval interval = Wire::shownInterval(run.every, run.unit);
    interval.count = std::max<std::uint32_t>(interval.count, 1);
    return Wire::intervalText(interval);
}

std::string when(std::uint64_t millis, const QLocale& locale, const QTimeZone& zone)
{
    return ZonedTime::text(std::int64_t(millis), "EEEMMMdjmm", locale, zone);
}

std::string scheduleLine(const Wire::Recurring& run, const QLocale& locale, const QTimeZone& zone)
{
    std::string line = isOnce(run) ? "Once \u00B7 " + when(run.firstAt, locale, zone) : everyText(run);
    if (run.repo)
        line += " \u00B7 " + *run.repo;
    return line + " \u00B7 " + run.agent;
}

std::string statusText(const Wire::Recurring& run, std::uint64_t now, const QLocale& locale, const QTimeZone& zone)
{
    if (run.paused)
        return "Not running";
    if (isOnce(run))
        return {};
    std::optional<std::uint64_t> next = run.nextAt != 0 ? std::optional(run.nextAt) : nextStart(run, now, zoneOf(run, zone));
    return next ? "Next: " + when(*next, locale, zone) : std::string();
}

std::string runNowHelp(const Wire::Recurring& run)
{
    return isOnce(run) ? "Run now: start its task now, instead of at its time" : "Run now: start a task now; the schedule stays";
}

std::string explainer(const std::string& goalName)
{
    return "Each run starts a new task in " + goalName
           + " from its prompt and sends it to planning, on whichever runner is online. A repeating run is skipped while the "
             "last one's task is still open; a one-off runs once at its time and is then removed.";
}

Wire::Recurring blank(const Wire::Goal& goal, std::uint64_t now, const QTimeZone& zone)
{
    Wire::Recurring run;
    run.goal = goal.id;
    run.agent = "claude";
    run.every = 10080;
    run.unit = Wire::RecurringUnit::weeks;
    const QDate tomorrow = QDateTime::fromMSecsSinceEpoch(qint64(now), zone).date().addDays(1);
    run.firstAt = std::uint64_t(ZonedTime::at(tomorrow, QTime(9, 0), zone).toMSecsSinceEpoch());
    run.timeZone = zone.id().toStdString();
    return run;
}

Draft draftOf(const Wire::Recurring& run)
{
    Draft draft{run, Wire::shownInterval(run.every, run.unit), std::int64_t(run.firstAt), isOnce(run)};
    draft.interval.count = std::clamp<std::uint32_t>(draft.interval.count, 1, maxCount(draft.interval.unit));
    return draft;
}

bool isNew(const Draft& draft)
{
    return draft.item.id.empty();
}

std::string heading(const Draft& draft)
{
    return std::string(isNew(draft) ? "New " : "Edit ") + (draft.once ? "scheduled task" : "recurring task");
}

bool valid(const Draft& draft)
{
    const auto blankTitle = draft.item.title.find_first_not_of(" \t") == std::string::npos;
    return !blankTitle && !trimmedText(draft.item.brief).empty() && draft.first >= 0;
}

std::uint32_t maxCount(Wire::IntervalUnit unit)
{
    switch (unit) {
    case Wire::IntervalUnit::minutes: return 10080;
    case Wire::IntervalUnit::hours: return 168;
    case Wire::IntervalUnit::days: return 90;
    case Wire::IntervalUnit::weeks: break;
    }
    return 52;
}

void setUnit(Draft& draft, Wire::IntervalUnit unit)
{
    draft.interval.unit = unit;
    draft.interval.count = std::clamp<std::uint32_t>(draft.interval.count, 1, maxCount(unit));
    draft.item.unit = Wire::storedUnit(unit, draft.item.unit);
}

std::string unitWord(Wire::IntervalUnit unit, std::uint32_t count)
{
    constexpr std::array words{"minute", "hour", "day", "week"};
    return std::string(words[std::size_t(unit)]) + (count == 1 ? "" : "s");
}

std::vector<std::string> repoChoices(const Wire::Goal& goal)
{
    std::vector<std::string> choices{std::string(defaultRepoChoice)};
    choices.insert(choices.end(), goal.repos.begin(), goal.repos.end());
    return choices;
}

void chooseRepo(Draft& draft, const std::string& choice)
{
    draft.item.repo = choice == defaultRepoChoice ? std::nullopt : std::optional(choice);
}

std::string shownRepo(const Draft& draft)
{
    return draft.item.repo.value_or(std::string(defaultRepoChoice));
}

Wire::Recurring saved(const Draft& draft, const std::string& newID)
{
    Wire::Recurring run = draft.item;
    if (run.id.empty())
        run.id = newID;
    const auto start = run.title.find_first_not_of(" \t");
    const auto end = run.title.find_last_not_of(" \t");
    run.title = start == std::string::npos ? std::string() : run.title.substr(start, end - start + 1);
    run.every = Wire::intervalMinutes(draft.interval).value_or(run.every);
    run.firstAt = std::uint64_t(std::max<std::int64_t>(draft.first, 0));
    run.once = draft.once ? std::optional(true) : std::nullopt;
    return run;
}

namespace {

// One thing the person edits in the run editor: how two forms compare on it, and how it is copied.
struct RecurringDraftPart {
    bool (*same)(const Draft&, const Draft&);
    void (*take)(Draft&, const Draft&);
};

const std::array<RecurringDraftPart, 7>& recurringDraftParts()
{
    static const std::array<RecurringDraftPart, 7> parts{{
        {[](const Draft& a, const Draft& b) { return a.item.title == b.item.title; }, [](Draft& to, const Draft& from) { to.item.title = from.item.title; }},
        {[](const Draft& a, const Draft& b) { return a.item.brief == b.item.brief; }, [](Draft& to, const Draft& from) { to.item.brief = from.item.brief; }},
        {[](const Draft& a, const Draft& b) { return a.item.repo == b.item.repo; }, [](Draft& to, const Draft& from) { to.item.repo = from.item.repo; }},
        {[](const Draft& a, const Draft& b) { return a.item.agent == b.item.agent; }, [](Draft& to, const Draft& from) { to.item.agent = from.item.agent; }},
        {[](const Draft& a, const Draft& b) { return a.interval == b.interval && a.item.unit == b.item.unit; },
         [](Draft& to, const Draft& from) {
             to.interval = from.interval;
             to.item.unit = from.item.unit;
             to.item.every = from.item.every;
         }},
        {[](const Draft& a, const Draft& b) { return a.first == b.first; }, [](Draft& to, const Draft& from) { to.first = from.first; }},
        {[](const Draft& a, const Draft& b) { return a.once == b.once; }, [](Draft& to, const Draft& from) { to.once = from.once; }},
    }};
    return parts;
}

} // namespace

RunEditing RunEditing::start(const Wire::Recurring& run)
{
    const Draft opened = draftOf(run);
    return {opened, opened, opened, false};
}

void RunEditing::takeReference(const Wire::Recurring& next)
{
    const Draft incoming = draftOf(next);
    // Everything the form does not edit (the next start, paused, the last task) is the factory's.
    Draft merged = incoming;
    for (const RecurringDraftPart& part : recurringDraftParts())
        if (!part.same(draft, reference))
            part.take(merged, draft);
    draft = std::move(merged);
    reference = incoming;
    removed = false;
}

void RunEditing::takeRemoval()
{
    removed = true;
}

bool RunEditing::changedElsewhere() const
{
    return std::ranges::any_of(recurringDraftParts(), [this](const RecurringDraftPart& part) {
        return !part.same(draft, reference) && !part.same(reference, opened);
    });
}

std::optional<std::string> elsewhereNote(const RunEditing& editing)
{
    if (editing.removed)
        return "This run was deleted while you were editing. Save brings it back; Cancel lets it go.";
    if (editing.changedElsewhere())
        return "Someone changed this run while you were editing. Save keeps your changes; Cancel keeps theirs.";
    return std::nullopt;
}

} // namespace RecurringRuns
