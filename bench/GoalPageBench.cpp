// Switching the goal page between two goals of 5,000 tasks each, as a person meets it: the window's
// page area (the router, showing the goal page with its header, controls and content) at 1500x900,
// from the destination changed until the event loop is idle again and the new goal's page is
// painted, in each of the page's layouts. The tasks are the sample organisation's, copied with new
// ids, so each carries its activity, agents and plan as the app's tasks do.
//
// Beside it, in the same run, a bare list view at its best (a plain delegate, rows of one height)
// whose model is reset from one goal's 5,000 titles to the other's and painted: the least a page
// that shows another goal's tasks does. Each layout reports its time per switch (ms) and that time
// over the bare list's reset (vs_list); the aim is a switch under 16 ms and within 3 times the bare
// list's. Times are this thread's time on a core, so other programs on the machine do not count.
//
// The two goals take turns, so from the third switch on a layout finds what it kept of a goal's
// tasks (a card's column, a row's measures) still standing. "goalSwitchAfterFeedChange" times the
// switch a person meets on a live feed, where the tasks have moved on since the goal was last shown:
// before each switch, untimed, every task of the goal about to be shown changes its status line.

#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>

#include <QApplication>

#include "AgainstBareList.h"
#include "DemoState.h"
#include "EventLoopIdle.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int tasksPerGoal = 5000;
constexpr QSize pageSize{1500, 900};
const std::array<std::string, 2> goals{"goal-auth", "goal-billing"};

// The sample organisation's tasks, copied in turn under new ids until each goal holds 5,000.
std::vector<ZezuzozTask> generatedTasks(const std::vector<ZezuzozTask>& sample)
{
    std::vector<ZezuzozTask> tasks;
    tasks.reserve(goals.size() * tasksPerGoal);
    for (const std::string& goal : goals)
        for (int i = 0; i < tasksPerGoal; ++i) {
            ZezuzozTask task = sample[static_cast<std::size_t>(i) % sample.size()];
            task.id = goal + "-" + std::to_string(i);
            task.goalID = goal;
            task.title = "Make the export of report " + std::to_string(i) + " finish under load";
            tasks.push_back(std::move(task));
        }
    return tasks;
}

QStringList titles(const std::vector<ZezuzozTask>& tasks, const std::string& goal)
{
    QStringList shown;
    for (const ZezuzozTask& task : tasks)
        if (task.goalID == goal)
            shown.append(QString::fromStdString(task.title));
    return shown;
}

struct PageHarness : bench::DemoState {
    PageHarness()
    {
        state.setTasks(generatedTasks(state.taskSource().tasks()));
        state.resizeWindow(pageSize.width());
        bench::runUntilIdle();
    }
};

PageHarness& harness()
{
    return bench::shared<PageHarness>();
}

using bench::measure;

void bareReset(benchmark::State& state)
{
    const std::array<QStringList, 2> shown{titles(harness().state.taskSource().tasks(), goals[0]), titles(harness().state.taskSource().tasks(), goals[1])};
    bench::BareList list(shown[0], pageSize);
    std::size_t next = 1;
    measure(state, "switch", true, [&] {
        list.model.setStringList(shown[next]);
        next = 1 - next;
        bench::runUntilIdle();
    });
}
BENCHMARK(bareReset)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The page area shown on the first goal in the benchmark's layout.
struct ShownPage {
    explicit ShownPage(const benchmark::State& state)
        : layout(allGoalLayouts[static_cast<std::size_t>(state.range(0))])
    {
        app.setGoalLayout(layout);
        app.setDestination(Destination::goal(goals[0]));
        router.setPalette(Theme::palette(Scheme::light));
        router.resize(pageSize);
        router.show();
        bench::runUntilIdle();
    }

    AppState& app = harness().state;
    const GoalLayout layout;
    DestinationRouter router{app};
};

// The page area showing the first goal in this layout, then each iteration opens the other goal.
void goalSwitch(benchmark::State& state)
{
    ShownPage page(state);
    AppState& app = page.app;
    std::size_t next = 1;
    measure(state, "switch", false, [&] {
        app.setDestination(Destination::goal(goals[next]));
        next = 1 - next;
        bench::runUntilIdle();
    });
    state.SetLabel(std::string(rawValue(page.layout)));
}
BENCHMARK(goalSwitch)->ArgName("layout")->DenseRange(0, static_cast<int>(allGoalLayouts.size()) - 1)->UseManualTime()->Iterations(20)->Unit(
    benchmark::kMillisecond);

// Every task of `goal` with a status line it has not shown before.
void changeEveryTaskOf(AppState& app, const std::string& goal, int round)
{
    std::vector<ZezuzozTask> tasks = app.taskSource().tasks();
    for (ZezuzozTask& task : tasks)
        if (task.goalID == goal)
            task.detail = "Checked again, round " + std::to_string(round);
    app.setTasks(std::move(tasks));
    bench::runUntilIdle();
}

void goalSwitchAfterFeedChange(benchmark::State& state)
{
    ShownPage page(state);
    AppState& app = page.app;
    std::size_t next = 1;
    int round = 0;
    measure(
        state, "switch", false, [&] { changeEveryTaskOf(app, goals[next], ++round); },
        [&] {
            app.setDestination(Destination::goal(goals[next]));
            next = 1 - next;
            bench::runUntilIdle();
        });
    state.SetLabel(std::string(rawValue(page.layout)));
}
BENCHMARK(goalSwitchAfterFeedChange)
    ->ArgName("layout")
    ->DenseRange(0, static_cast<int>(allGoalLayouts.size()) - 1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { harness(); });
}
