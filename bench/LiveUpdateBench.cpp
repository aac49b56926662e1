// One live task update as the window's thread meets it, at 10,000 and at 100,000 tasks, and at the
// largest organisation whose snapshot one frame holds (tasks:0, about 35,000; the client takes no
// larger message), its goal on the board and, with list:1, in the list: the client
// signed in with the app state over it, the shown goal's page in the app's default layout (the
// board) at 1500x900, and a task of that goal updated by the factory (a new title and one more
// comment). Each step reads the message's text, as the window's thread reads a small frame, applies
// it to the client, and runs the event loop until it is idle again, so the state's and the page's
// work and the repaint count too. Beside it, in the same run, a bare list view of as many lines
// whose one shown line changes and is repainted (the least an update of one row does). Each count
// reports its mean time per update (ms), its ratio over the bare list's (vs_list) and its slowest
// update; the 100,000 row also reports its mean over the 10,000 row's (vs_10k). The aims: under
// 1 ms at 100,000 tasks, and within 2x from 10,000 to 100,000. Times are this thread's time on a
// core.
//
// Typing in the palette while the feed streams, at 100,000 tasks and at the largest frame's
// organisation (tasks:0), with the same page shown: the
// query "export report", which every task matches, typed a key every 100 ms while task updates
// arrive at `range(0)` a second (each applied as above, as many as are due whenever the loop turns).
// longest_stall_ms is the longest gap between two turns of the event loop from the first key until
// 300 ms after the last (the aim under 16 ms); slowest_key_ms the slowest key from its press to the
// end of the loop pass after it, which refreshes and repaints the palette. The run without updates
// is the peer: vs_quiet is the stall over its stall. updates_per_s counts what arrived.

#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Palette/CommandPaletteView.h>
#include <TarvoZezuzoz/Views/Shell/DestinationRouter.h>

#include <TarvoKit/Wire/Protocol.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include "AgainstBareList.h"
#include "EventLoopIdle.h"
#include "GeneratedTasks.h"
#include "LongestStall.h"
#include "QtBenchMain.h"
#include "SignedInApp.h"
#include "ThreadTime.h"
#include "TypedKeys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr QSize pageSize{1500, 900};
constexpr std::size_t goalCount = 40;
// Led by member1, so whether member0 follows it is answered from their tasks in it.
constexpr std::size_t shownGoal = 1;
constexpr std::size_t distinctUpdates = 4000;
constexpr std::int64_t updatesTimed = 400;
// In place of a number of tasks: the largest organisation whose snapshot one frame holds.
constexpr std::int64_t largestFrame = 0;

// Updates of tasks in the shown goal, each to a value the task has not had, spread over the goal.
std::vector<std::string> updateFrames(std::size_t taskCount)
{
    std::vector<std::string> frames;
    const std::size_t inGoal = taskCount / goalCount;
    for (std::size_t n = 0; n < distinctUpdates; ++n) {
        const std::size_t index = shownGoal + goalCount * ((n * 7919) % inGoal);
        Wire::Task task = bench::discussedTask(index);
        task.title += " (revised " + std::to_string(n) + ")";
        task.comments.push_back(bench::generatedComment(index, 99));
        task.updatedAt += 1000 + n;
        frames.push_back(*Wire::encodeJSON(Wire::ServerToClient(Wire::ServerToClientTaskUpdated{std::move(task)})));
    }
    return frames;
}

// The organisation applied as the snapshot, the shown goal's page in a window, and the palette's
// search prepared: the app at rest on a live feed.
struct LiveApp {
    const std::size_t taskCount;
    const GoalLayout layout;
    bench::SignedInApp app;
    DestinationRouter router{app.state};
    const std::vector<std::string> frames;
    std::size_t next = 0;

    LiveApp(std::size_t count, GoalLayout shownAs)
        : taskCount(count), layout(shownAs), app(bench::organisation(count)), frames(updateFrames(count))
    {
        app.state.resizeWindow(pageSize.width());
        app.state.setGoalLayout(layout);
        app.state.setDestination(Destination::goal("goal-" + std::to_string(shownGoal)));
        router.setPalette(Theme::palette(Scheme::light));
        router.resize(pageSize);
        router.show();
        bench::runUntilIdle();
        QDeadlineTimer deadline(120'000);
        while (!app.state.palette().paletteSearchPrepared()) {
            if (deadline.hasExpired())
                throw std::runtime_error("the palette's search was not prepared in time");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        bench::runUntilIdle();
    }

    // The next update read and applied, as the window's thread takes a small frame.
    void applyNext()
    {
        Wire::ServerFrame frame = Wire::readServerFrame(frames[next]);
        next = (next + 1) % frames.size();
        app.client.apply(std::move(*frame.message));
    }
};

// One live app at a time: 100,000 discussed tasks take gigabytes with their page and search.
LiveApp& liveApp(std::size_t count, GoalLayout layout = GoalLayout::board)
{
    static std::unique_ptr<LiveApp> live;
    static bool registered = false;
    if (!registered) {
        bench::sharedStateEnds().emplace_back([] { live.reset(); });
        registered = true;
    }
    if (!live || live->taskCount != count || live->layout != layout) {
        live.reset();
        live = std::make_unique<LiveApp>(count, layout);
    }
    return *live;
}

std::map<std::size_t, double>& updateSeconds()
{
    static std::map<std::size_t, double> seconds;
    return seconds;
}

// The tasks the benchmarks at the largest organisation one frame holds run with (0 in their
// arguments): that organisation's.
std::size_t tasksOf(std::int64_t argument)
{
    return argument == largestFrame ? bench::tasksInLargestFrame() : static_cast<std::size_t>(argument);
}

void bareRowUpdate(benchmark::State& state)
{
    const std::size_t count = tasksOf(state.range(0));
    bench::BareList list(bench::numberedLines(static_cast<int>(count), QStringLiteral("Make the export of report ")), pageSize);
    int round = 0;
    bench::measure(state, "update/" + std::to_string(count), true, [&] {
        ++round;
        list.model.setData(list.model.index(round % 20), QStringLiteral("Make the export of report %1 finish (revised)").arg(round));
        bench::runUntilIdle();
    });
}
BENCHMARK(bareRowUpdate)->ArgName("tasks")->Arg(10'000)->Arg(100'000)->Arg(largestFrame)->UseManualTime()->Iterations(updatesTimed)->Unit(benchmark::kMillisecond);

void liveTaskUpdate(benchmark::State& state)
{
    const std::size_t count = tasksOf(state.range(0));
    LiveApp& live = liveApp(count, state.range(1) ? GoalLayout::list : GoalLayout::board);
    double slowest = 0;
    bench::measure(state, "update/" + std::to_string(count), false, [&] {
        const double start = bench::threadSeconds();
        live.applyNext();
        bench::runUntilIdle();
        slowest = std::max(slowest, bench::threadSeconds() - start);
    });
    state.counters["slowest_ms"] = slowest * 1e3;
    state.counters["tasks"] = static_cast<double>(count);
    const double mean = state.counters["ms"] / 1e3;
    updateSeconds()[count] = mean;
    if (const auto fewer = updateSeconds().find(10'000); count != 10'000 && fewer != updateSeconds().end() && fewer->second > 0)
        state.counters["vs_10k"] = mean / fewer->second;
}
BENCHMARK(liveTaskUpdate)
    ->ArgNames({"tasks", "list"})
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->ArgsProduct({{largestFrame}, {0, 1}})
    ->UseManualTime()
    ->Iterations(updatesTimed)
    ->Unit(benchmark::kMillisecond);

// The stall without updates, by the number of tasks.
std::map<std::size_t, double> quietStalls;

void paletteWhileStreaming(benchmark::State& state)
{
    constexpr int keyMilliseconds = 100;
    constexpr qint64 settleMilliseconds = 300;
    const QString query = QStringLiteral("export report");
    const auto perSecond = static_cast<qint64>(state.range(0));
    const std::size_t count = tasksOf(state.range(1));
    LiveApp& live = liveApp(count);
    AppState& app = live.app.state;
    double longest = 0;
    double slowestKey = 0;
    double arrivedPerSecond = 0;
    for (auto _ : state) {
        app.palette().setShowPalette(false);
        app.palette().togglePalette();
        auto palette = std::make_unique<CommandPaletteView>(app, &live.router);
        palette->show();
        palette->field()->setFocus();
        bench::runUntilIdle();

        QElapsedTimer clock;
        clock.start();
        qint64 applied = 0;
        QTimer feed;
        feed.setTimerType(Qt::PreciseTimer);
        QObject::connect(&feed, &QTimer::timeout, &feed, [&] {
            const qint64 due = clock.elapsed() * perSecond / 1000;
            for (; applied < due; ++applied)
                live.applyNext();
        });
        if (perSecond > 0)
            feed.start(1);

        int typed = 0;
        qint64 lastKeyAt = -1;
        QTimer keys;
        keys.setTimerType(Qt::PreciseTimer);
        QObject::connect(&keys, &QTimer::timeout, &keys, [&] {
            if (typed == query.size()) {
                keys.stop();
                return;
            }
            const qint64 pressedAt = clock.nsecsElapsed();
            bench::press(*palette->field(), query[typed++]);
            QCoreApplication::processEvents();
            slowestKey = std::max(slowestKey, static_cast<double>(clock.nsecsElapsed() - pressedAt) / 1e6);
            lastKeyAt = clock.elapsed();
        });
        keys.start(keyMilliseconds);
        longest = std::max(longest, bench::longestStallMilliseconds([&] {
            return lastKeyAt >= 0 && typed == query.size() && clock.elapsed() >= lastKeyAt + settleMilliseconds;
        }));
        arrivedPerSecond = static_cast<double>(applied) * 1000.0 / static_cast<double>(std::max<qint64>(clock.elapsed(), 1));
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        feed.stop();
        palette.reset();
        app.palette().setShowPalette(false);
        bench::runUntilIdle();
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["slowest_key_ms"] = slowestKey;
    state.counters["updates_per_s"] = arrivedPerSecond;
    state.counters["tasks"] = static_cast<double>(count);
    if (perSecond == 0)
        quietStalls[count] = longest;
    else if (quietStalls[count] > 0)
        state.counters["vs_quiet"] = longest / quietStalls[count];
}
BENCHMARK(paletteWhileStreaming)
    ->ArgNames({"updates_per_s", "tasks"})
    ->ArgsProduct({{0, 500}, {100'000, largestFrame}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
