// The sample organisation's recurring runs belong to its goals and tasks, and demo mode changes
// them as the factory would: saves add or replace, pausing stops planning, run now and delete.

#include <TarvoZezuzoz/Models/GoalEditor/RecurringRuns.h>
#include <TarvoZezuzoz/Models/GoalEditor/SampleRecurring.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace samplerecurringtest {
namespace {

const std::uint64_t sampleNow = std::uint64_t(QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate).toMSecsSinceEpoch());
const QTimeZone sampleZone("Europe/Berlin");

const Wire::Recurring& named(const std::vector<Wire::Recurring>& runs, const std::string& id)
{
    const auto found = std::ranges::find(runs, id, &Wire::Recurring::id);
    EXPECT_NE(found, runs.end()) << id;
    return *found;
}

TEST(SampleRecurring, RunsBelongToTheSampleGoalsAndTasksAndArePlannedFromNow)
{
    const std::vector<Wire::Recurring> runs = SampleRecurring::runs(sampleNow, sampleZone);
    ASSERT_GE(runs.size(), 4u);
    std::set<std::string> ids;
    bool once = false;
    bool paused = false;
    bool linked = false;
    for (const Wire::Recurring& run : runs) {
        EXPECT_TRUE(ids.insert(run.id).second) << run.id;
        EXPECT_TRUE(std::ranges::any_of(ZezuzozData::seedGoals(), [&](const Goal& goal) { return goal.id == run.goal; })) << run.goal;
        EXPECT_EQ(run.timeZone, "Europe/Berlin");
        EXPECT_FALSE(run.title.empty());
        EXPECT_FALSE(run.brief.empty());
        if (!run.paused)
            EXPECT_GT(run.nextAt, sampleNow) << run.id << " is planned after now";
        if (run.lastTask) {
            const auto& tasks = ZezuzozData::seedTasks();
            const auto task = std::ranges::find(tasks, *run.lastTask, &ZezuzozTask::id);
            ASSERT_NE(task, tasks.end()) << *run.lastTask;
            EXPECT_EQ(task->goalID, run.goal) << "the last task is one of the run's goal";
            ASSERT_TRUE(run.lastRunAt);
            EXPECT_LT(*run.lastRunAt, sampleNow);
        }
        once = once || RecurringRuns::isOnce(run);
        paused = paused || run.paused;
        linked = linked || run.lastTask.has_value();
    }
    EXPECT_TRUE(once && paused && linked) << "the sheet shows each kind of row";
}

TEST(SampleRecurring, DemoChangesActAsTheFactoryWould)
{
    std::vector<Wire::Recurring> runs = SampleRecurring::runs(sampleNow, sampleZone);
    const std::size_t before = runs.size();

    Wire::Goal docs;
    docs.id = "goal-docs";
    docs.name = "Docs site";
    Wire::Recurring fresh = RecurringRuns::blank(docs, sampleNow, sampleZone);
    fresh.title = "Link check";
    SampleRecurring::save(runs, fresh, sampleNow, sampleZone, "ldorvan");
    ASSERT_EQ(runs.size(), before + 1);
    const Wire::Recurring added = runs.back();
    EXPECT_FALSE(added.id.empty());
    EXPECT_EQ(added.by, "ldorvan");
    EXPECT_EQ(added.nextAt, fresh.firstAt) << "first planned at its first run";

    Wire::Recurring edited = added;
    edited.title = "Link and anchor check";
    edited.by = "someone else";
    SampleRecurring::save(runs, edited, sampleNow, sampleZone, "ldorvan");
    EXPECT_EQ(runs.size(), before + 1) << "a known id is replaced, not added";
    EXPECT_EQ(named(runs, added.id).title, "Link and anchor check");

    SampleRecurring::pause(runs, "sample-run-deps", true, sampleNow, sampleZone);
    EXPECT_TRUE(named(runs, "sample-run-deps").paused);
    SampleRecurring::pause(runs, "sample-run-reference", false, sampleNow, sampleZone);
    EXPECT_FALSE(named(runs, "sample-run-reference").paused);
    EXPECT_GT(named(runs, "sample-run-reference").nextAt, sampleNow) << "a resumed run is planned from now";
    EXPECT_EQ(RecurringRuns::listed(runs, "goal-auth").back().id, "sample-run-deps") << "paused runs list last";

    SampleRecurring::runNow(runs, "sample-run-coldstart", sampleNow);
    EXPECT_EQ(named(runs, "sample-run-coldstart").lastRunAt, sampleNow);
    const Wire::Recurring oneOff = *std::ranges::find_if(runs, [](const Wire::Recurring& run) { return RecurringRuns::isOnce(run); });
    SampleRecurring::runNow(runs, oneOff.id, sampleNow);
    EXPECT_EQ(std::ranges::count(runs, oneOff.id, &Wire::Recurring::id), 0) << "a one-off run has run and is gone";

    SampleRecurring::remove(runs, added.id);
    SampleRecurring::remove(runs, "no-such-run");
    SampleRecurring::pause(runs, "no-such-run", true, sampleNow, sampleZone);
    SampleRecurring::runNow(runs, "no-such-run", sampleNow);
    EXPECT_EQ(runs.size(), before - 1);
}

} // namespace
} // namespace samplerecurringtest
