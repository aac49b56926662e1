// A goal with 5,000 tasks laid out as its overview and as its timeline, in demo mode, beside a bare
// list view at its best (a plain delegate, rows of one height) showing the same 5,000 titles, in the
// same run: the overview's first screen (built and painted), one task update that moves a task
// from the drafts to the in-motion block, and the 49-day timeline built and painted. Each step
// reports its time (ms) and its time over the bare list's same step (vs_list); the aim is an update
// under 16 ms and no step above 3 times the bare list's. Times are this thread's time on a core.

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/GoalOverview/GoalOverviewView.h>
#include <TarvoZezuzoz/Views/GoalTimeline/GoalTimeline.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "AgainstBareList.h"
#include "DemoState.h"
#include "EventLoopIdle.h"
#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int taskCount = 5000;
constexpr QSize pageSize{1400, 900};
const std::string goalID = "goal-bench";

// Every unfinished state in turn, a share queued, ranks out of order, spans over the window.
std::vector<ZezuzozTask> overviewTasks()
{
    static constexpr std::array states{TaskState::drafting, TaskState::planning, TaskState::awaitingApproval, TaskState::building,
                                       TaskState::reviewing, TaskState::merged};
    std::vector<ZezuzozTask> tasks;
    tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        ZezuzozTask task;
        task.id = "BEN-" + std::to_string(i);
        task.goalID = goalID;
        task.goalName = "Bench goal";
        task.title = "Make the export of report " + std::to_string(i) + " finish under load";
        task.state = states[static_cast<std::size_t>(i) % states.size()];
        task.owner.name = "Member " + std::to_string(i % 25);
        task.owner.isHuman = true;
        task.owner.github = "member" + std::to_string(i % 25);
        task.detail = "Writing tests";
        task.queued = i % 11 == 0 && task.state == TaskState::planning;
        task.queueRank = static_cast<double>((i * 7919) % taskCount);
        task.draftRank = static_cast<double>((i * 104729) % taskCount);
        task.span = {i % 30, i % 30 + 1 + i % 9};
        tasks.push_back(std::move(task));
    }
    return tasks;
}

void paintWhole(QWidget& widget)
{
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    widget.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

struct OverviewHarness : bench::DemoState {

    OverviewHarness()
    {
        state.setTasks(overviewTasks());
        state.preferences().setTimelineShowsMerged(true);
        bench::runUntilIdle();
    }

    template <class View>
    std::unique_ptr<View> shown()
    {
        auto made = std::make_unique<View>(state, goalID);
        made->setPalette(Theme::palette(Scheme::light));
        made->resize(pageSize);
        made->show();
        bench::runUntilIdle();
        made->flush();
        return made;
    }
};

OverviewHarness& harness()
{
    return bench::shared<OverviewHarness>();
}

// The titles of every task, as the bare list shows them.
QStringList taskTitles()
{
    QStringList titles;
    for (const ZezuzozTask& task : harness().state.taskSource().tasks())
        titles.append(QString::fromStdString(task.title));
    return titles;
}

double bareLayoutSeconds = 0;
double bareUpdateSeconds = 0;

template <class Prepare, class Step>
double measure(benchmark::State& state, double bare, Prepare prepare, Step step)
{
    double total = 0;
    for (auto _ : state) {
        prepare();
        const double start = bench::threadSeconds();
        step();
        const double spent = bench::threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["ms"] = seconds * 1e3;
    if (bare > 0)
        state.counters["vs_list"] = seconds / bare;
    return seconds;
}

void bareLayout(benchmark::State& state)
{
    std::unique_ptr<bench::BareList> list;
    bareLayoutSeconds = measure(
        state, 0, [&] { list.reset(); },
        [&] {
            list = bench::laidOutBareList(taskTitles(), pageSize);
            paintWhole(list->view);
        });
}
BENCHMARK(bareLayout)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void overviewFirstScreen(benchmark::State& state)
{
    std::unique_ptr<GoalOverviewView> page;
    measure(
        state, bareLayoutSeconds, [&] { page.reset(); },
        [&] {
            page = harness().shown<GoalOverviewView>();
            paintWhole(*page);
        });
}
BENCHMARK(overviewFirstScreen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void timelinePainted(benchmark::State& state)
{
    std::unique_ptr<GoalTimeline> timeline;
    measure(
        state, bareLayoutSeconds, [&] { timeline.reset(); },
        [&] {
            timeline = harness().shown<GoalTimeline>();
            paintWhole(*timeline);
        });
}
BENCHMARK(timelinePainted)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void bareUpdate(benchmark::State& state)
{
    const auto list = bench::laidOutBareList(taskTitles(), pageSize);
    bench::runUntilIdle();
    int round = 0;
    bench::PaintedShare painted(*list->view.viewport());
    bareUpdateSeconds = measure(
        state, 0, [] {},
        [&] {
            list->model.setData(list->model.index(1), QStringLiteral("Renamed %1").arg(++round));
            bench::runUntilIdle();
        });
    painted.report(state);
}
BENCHMARK(bareUpdate)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// One draft starts building and back, each time through the state as a feed update does: it leaves
// the drafts lane and joins the in-motion block, or the other way round.
void overviewUpdate(benchmark::State& state)
{
    auto page = harness().shown<GoalOverviewView>();
    bench::runUntilIdle();
    bool building = false;
    measure(
        state, bareUpdateSeconds, [] {},
        [&] {
            building = !building;
            harness().state.demo().update("BEN-0", [building](ZezuzozTask& task) { task.state = building ? TaskState::building : TaskState::drafting; });
            bench::runUntilIdle();
        });
}
BENCHMARK(overviewUpdate)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { harness(); });
}
