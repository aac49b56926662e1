#include <TarvoZezuzoz/Models/GoalEditor/SampleRecurring.h>

#include <TarvoZezuzoz/Models/GoalEditor/RecurringRuns.h>
#include <TarvoZezuzoz/Models/GoalEditor/ZonedTime.h>

#include <QDateTime>

#include <algorithm>

namespace SampleRecurring {
namespace {

constexpr std::int64_t sampleRunDayMillis = 24LL * 60 * 60 * 1000;

// A run whose first start was (or is) `daysFromToday` days from today at `time` in the zone.
Wire::Recurring sampleRun(std::string id, std::string goal, std::string title, std::string brief, std::uint32_t every, Wire::RecurringUnit unit,
                          int daysFromToday, QTime time, std::uint64_t now, const QTimeZone& zone)
{
    Wire::Recurring run;
    run.id = std::move(id);
    run.goal = std::move(goal);
    run.title = std::move(title);
    run.brief = std::move(brief);
    run.agent = "claude";
    run.every = every;
    run.unit = unit;
    const QDate today = QDateTime::fromMSecsSinceEpoch(std::int64_t(now), zone).date();
    run.firstAt = std::uint64_t(std::max<std::int64_t>(0, ZonedTime::at(today.addDays(daysFromToday), time, zone).toMSecsSinceEpoch()));
    run.timeZone = zone.id().toStdString();
    run.by = "ldorvan";
    return run;
}

void plan(Wire::Recurring& run, std::uint64_t now, const QTimeZone& zone)
{
    run.nextAt = run.paused ? run.nextAt : RecurringRuns::nextStart(run, now, zone).value_or(run.firstAt);
}

} // namespace

std::vector<Wire::Recurring> runs(std::uint64_t now, const QTimeZone& zone)
{
    Wire::Recurring audit = sampleRun("sample-run-deps", "goal-auth", "Dependency audit",
                                      "Check the auth packages (jose, the session store client, the SAML library) for security advisories and new "
                                      "releases. Open one task per package that needs a bump, with the changelog's breaking changes in its brief.",
                                      10080, Wire::RecurringUnit::weeks, -13, QTime(9, 0), now, zone);
    Wire::Recurring review = sampleRun("sample-run-review", "goal-auth", "Security review packet",
                                       "Gather what changed in sign-in, sessions and SSO since the last review into one document for the Q1 "
                                       "security review: each change, its task, its tests and the risks it closed.",
                                       10080, Wire::RecurringUnit::weeks, 3, QTime(10, 0), now, zone);
    review.once = true;
    Wire::Recurring coldStart = sampleRun("sample-run-coldstart", "goal-performance", "Cold start and bundle check",
                                          "Measure cold start and the main bundle on main. If either is over its budget (300 ms, 250 kb), find "
                                          "the change that pushed it over and fix it or open a task that says why not.",
                                          1440, Wire::RecurringUnit::days, -30, QTime(7, 0), now, zone);
    coldStart.lastTask = "PRF-10";
    coldStart.lastRunAt = coldStart.firstAt + std::uint64_t(29 * sampleRunDayMillis);
    coldStart.by = "oskarv";
    Wire::Recurring webhooks = sampleRun("sample-run-webhooks", "goal-billing", "Webhook failure sweep",
                                         "Read the last six hours of failed billing webhooks. Retry the ones that failed on our side; for any "
                                         "new kind of failure, open a task with an example payload.",
                                         360, Wire::RecurringUnit::hours, -2, QTime(0, 0), now, zone);
    webhooks.agent = "codex";
    webhooks.by = "oskarv";
    Wire::Recurring reference = sampleRun("sample-run-reference", "goal-docs", "Regenerate the API reference",
                                          "Regenerate the API reference from the current OpenAPI file and fix every broken example link it reports.",
                                          10080, Wire::RecurringUnit::weeks, -20, QTime(16, 0), now, zone);
    reference.paused = true;
    std::vector<Wire::Recurring> all{audit, review, coldStart, webhooks, reference};
    for (Wire::Recurring& run : all)
        plan(run, now, zone);
    return all;
}

void save(std::vector<Wire::Recurring>& runs, Wire::Recurring run, std::uint64_t now, const QTimeZone& zone, const std::string& by)
{
    plan(run, now, zone);
    const auto found = run.id.empty() ? runs.end() : std::ranges::find(runs, run.id, &Wire::Recurring::id);
    if (found != runs.end()) {
        *found = std::move(run);
        return;
    }
    if (run.id.empty())
        run.id = "sample-run-" + std::to_string(runs.size() + 1) + "-" + std::to_string(now);
    run.by = by;
    runs.push_back(std::move(run));
}

void pause(std::vector<Wire::Recurring>& runs, const std::string& id, bool paused, std::uint64_t now, const QTimeZone& zone)
{
    const auto found = std::ranges::find(runs, id, &Wire::Recurring::id);
    if (found == runs.end())
        return;
    found->paused = paused;
    plan(*found, now, zone);
}

void runNow(std::vector<Wire::Recurring>& runs, const std::string& id, std::uint64_t now)
{
    const auto found = std::ranges::find(runs, id, &Wire::Recurring::id);
    if (found == runs.end())
        return;
    if (RecurringRuns::isOnce(*found))
        return remove(runs, id);
    // The task it starts is not one of the sample's, so no link to a last task is left.
    found->lastRunAt = now;
    found->lastTask = std::nullopt;
}

void remove(std::vector<Wire::Recurring>& runs, const std::string& id)
{
    std::erase_if(runs, [&id](const Wire::Recurring& run) { return run.id == id; });
}

} // namespace SampleRecurring
