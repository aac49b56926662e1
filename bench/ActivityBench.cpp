// The activity page over 20,000 entries, in demo mode, beside a bare list view at its best (a plain
// delegate, rows of one height) showing 20,000 lines, in the same run: the first screen (the page
// made, its feed built and its first page of entries painted) and one new entry (a task's activity
// grows by one line, written in place as the app's demo writes a task, and the page follows), each
// until the event loop is idle again. Each page step reports its time (ms) and its time over the bare list's same step (vs_list); the aim is under
// 16 ms per entry. Times are this thread's time on a core.

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/Views/Activity/ActivityView.h>

#include <QApplication>
#include <QTemporaryDir>

#include "AgainstBareList.h"
#include "DemoState.h"
#include "EventLoopIdle.h"
#include "PaintWhole.h"
#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int entryCount = 20000;
constexpr int taskCount = 200;
constexpr QSize viewSize{1200, 900};

std::vector<ZezuzozTask> generatedTasks()
{
    std::vector<ZezuzozTask> tasks;
    tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        ZezuzozTask task;
        task.id = "ACT-" + std::to_string(i);
        task.goalID = "goal-" + std::to_string(i % 12);
        task.goalName = "Goal " + std::to_string(i % 12);
        task.title = "Make the export of report " + std::to_string(i) + " finish under load";
        task.state = TaskState::building;
        task.owner.name = "Member " + std::to_string(i % 25);
        task.owner.isHuman = true;
        task.owner.github = "member" + std::to_string(i % 25);
        tasks.push_back(std::move(task));
    }
    for (int n = 0; n < entryCount; ++n)
        tasks[std::size_t(n % taskCount)].activity.push_back(
            ActivityItem{n % 2 ? "Builder" : "Planner", "worked on step " + std::to_string(n % 7 + 1), std::to_string(n + 1) + "m", std::nullopt});
    return tasks;
}

struct ActivityHarness : bench::DemoState {

    ActivityHarness()
    {
        state.preferences().setGoalScope(Preferences::GoalScope::all);
        state.setTasks(generatedTasks());
        bench::runUntilIdle();
    }

    std::unique_ptr<ActivityView> view()
    {
        auto made = std::make_unique<ActivityView>(state);
        made->setPalette(Theme::palette(Scheme::light));
        made->resize(viewSize);
        made->show();
        bench::runUntilIdle();
        return made;
    }
};

ActivityHarness& harness()
{
    return bench::shared<ActivityHarness>();
}

using bench::measure;

void bareFirstScreen(benchmark::State& state)
{
    const QStringList shown = bench::numberedLines(entryCount, QStringLiteral("Builder worked on step "));
    measure(state, "first", true, [&] {
        bench::BareList list(shown, viewSize);
        bench::paintWhole(list.view);
    });
}
BENCHMARK(bareFirstScreen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void activityFirstScreen(benchmark::State& state)
{
    measure(state, "first", false, [&] {
        auto view = harness().view();
        bench::paintWhole(*view);
    });
}
BENCHMARK(activityFirstScreen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void bareNewEntry(benchmark::State& state)
{
    bench::BareList list(bench::numberedLines(entryCount, QStringLiteral("Builder worked on step ")), viewSize);
    measure(state, "entry", true, [&] {
        list.model.insertRows(0, 1);
        list.model.setData(list.model.index(0), QStringLiteral("Builder pushed a fix"));
        bench::runUntilIdle();
    });
}
BENCHMARK(bareNewEntry)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void activityNewEntry(benchmark::State& state)
{
    auto view = harness().view();
    int round = 0;
    measure(state, "entry", false, [&] {
        // As the app's own demo writes a task: in place, the other tasks untouched.
        harness().state.demo().update("ACT-" + std::to_string(round++ % taskCount), [](ZezuzozTask& task) {
            task.activity.push_back(ActivityItem{"Builder", "pushed a fix", "0m", std::nullopt});
        });
        bench::runUntilIdle();
    });
    state.counters["feed_builds"] = view->feedBuilds();
    state.counters["feed_mends"] = view->feedMends();
}
BENCHMARK(activityNewEntry)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { harness(); });
}
