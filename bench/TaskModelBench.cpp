// What a task update costs on its way from the factory's message to the views' item model, among
// 10,000 tasks: a lone update against a burst of 1,000 updates applied back to back. Each reports
// all the GUI-thread work per update, from the message applied until the event loop is idle again:
// the work the app state defers to the event loop (the inbox and the counts waiting on the person,
// coalesced) is part of it, and is also reported on its own as deferred_us per update. A lone
// update's us_per_update should stay under 4,000 (a quarter frame); the burst also reports its time
// over the lone one's (burst_vs_lone, 1.5 or less is the goal). Both count the model's signals per
// update: rows_changed should be 1 and resets 0.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskListModel.h>

#include "EventLoopIdle.h"
#include "GeneratedTasks.h"
#include "SignedInApp.h"

#include <TarvoKit/Wire/Protocol.h>

#include <QCoreApplication>

#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t taskCount = 10'000;
constexpr std::size_t burstSize = 1000;

// The client, the app state over it and the model over that, as the app makes them, signed in to
// a factory that never answers, with the organisation applied as its snapshot.
struct Harness {
    bench::SignedInApp app{bench::organisation(taskCount)};
    AppState& state = app.state;
    ZezuzozClient& client = app.client;
    std::unique_ptr<TaskListModel> model;
    std::int64_t rowsChanged = 0;
    std::int64_t resets = 0;
    std::size_t revision = 0;

    Harness()
    {
        model = std::make_unique<TaskListModel>(state.taskSource());
        QObject::connect(model.get(), &QAbstractItemModel::dataChanged, model.get(),
                         [this](const QModelIndex& first, const QModelIndex& last) { rowsChanged += last.row() - first.row() + 1; });
        QObject::connect(model.get(), &QAbstractItemModel::modelReset, model.get(), [this] { ++resets; });
    }

    // Runs what the updates left for the event loop until it is idle; its time.
    static double runDeferred()
    {
        const double start = bench::threadSeconds();
        bench::runUntilIdle();
        return bench::threadSeconds() - start;
    }

    // Updates of distinct tasks, each to a title never sent before, so that every one changes its task.
    std::vector<Wire::ServerToClient> updates(std::size_t count)
    {
        std::vector<Wire::ServerToClient> messages;
        messages.reserve(count);
        for (std::size_t n = 0; n < count; ++n, ++revision) {
            Wire::Task task = bench::discussedTask((revision * 7919) % taskCount);
            task.title += " (revised " + std::to_string(revision) + ")";
            messages.emplace_back(Wire::ServerToClientTaskUpdated{std::move(task)});
        }
        return messages;
    }
};

double loneMicroseconds = 0;

void report(benchmark::State& state, const Harness& harness, std::int64_t updates, double deferred)
{
    state.counters["deferred_us"] = deferred * 1e6 / static_cast<double>(updates);
    state.counters["rows_changed"] = static_cast<double>(harness.rowsChanged) / static_cast<double>(updates);
    state.counters["resets"] = static_cast<double>(harness.resets);
    state.counters["tasks"] = static_cast<double>(harness.model->rowCount());
}

void loneTaskUpdate(benchmark::State& state)
{
    Harness harness;
    double seconds = 0;
    double deferred = 0;
    std::int64_t updates = 0;
    for (auto _ : state) {
        std::vector<Wire::ServerToClient> messages = harness.updates(1);
        const double start = bench::threadSeconds();
        harness.client.apply(std::move(messages.front()));
        const double later = harness.runDeferred();
        const double spent = bench::threadSeconds() - start;
        state.SetIterationTime(spent);
        seconds += spent;
        deferred += later;
        ++updates;
    }
    loneMicroseconds = seconds * 1e6 / static_cast<double>(updates);
    state.counters["us_per_update"] = loneMicroseconds;
    report(state, harness, updates, deferred);
}
BENCHMARK(loneTaskUpdate)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void burstOfTaskUpdates(benchmark::State& state)
{
    Harness harness;
    double seconds = 0;
    double deferred = 0;
    std::int64_t updates = 0;
    for (auto _ : state) {
        std::vector<Wire::ServerToClient> messages = harness.updates(burstSize);
        const double start = bench::threadSeconds();
        for (Wire::ServerToClient& message : messages)
            harness.client.apply(std::move(message));
        const double later = harness.runDeferred();
        const double spent = bench::threadSeconds() - start;
        state.SetIterationTime(spent);
        seconds += spent;
        deferred += later;
        updates += static_cast<std::int64_t>(burstSize);
    }
    const double microseconds = seconds * 1e6 / static_cast<double>(updates);
    state.counters["us_per_update"] = microseconds;
    if (loneMicroseconds > 0)
        state.counters["burst_vs_lone"] = microseconds / loneMicroseconds;
    report(state, harness, updates, deferred);
}
BENCHMARK(burstOfTaskUpdates)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks<QCoreApplication>(argc, argv);
}
