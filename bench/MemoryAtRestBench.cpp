// The memory the app holds at rest after a 20 MB snapshot of 11,801 discussed tasks, beside a
// Boost.JSON tree of the same text, each taken in by a fresh process (tarvo-memory-once) so that
// neither finds memory the other left. The argument 0 is the client with the app state over it,
// 1 the same with the first goal's page shown. resident_mb and heap_mb are the app's growth in
// resident memory and in heap in use, means over the iterations; dom_resident_mb and dom_heap_mb
// the tree's; vs_dom and heap_vs_dom the one over the other (the goal is 1.5 at most). Both are
// read as the app runs: nothing asks the allocator to give back what was freed. The snapshot text
// is written to a file once, by a process of its own, so that no process measured finds memory
// freed from making it.

#include "ProcessTime.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

struct Growth {
    double resident = 0;
    double heap = 0;
    double tasks = 0;

    Growth& operator+=(const Growth& other)
    {
        resident += other.resident;
        heap += other.heap;
        tasks = other.tasks;
        return *this;
    }
};

// The snapshot text's file, written once.
const std::string& snapshotFile()
{
    static const QTemporaryDir folder;
    static const std::string file = [] {
        std::string path = folder.filePath(QStringLiteral("snapshot.json")).toStdString();
        bench::timedProcess({TARVO_MEMORY_ONCE, "text", path});
        return path;
    }();
    return file;
}

Growth measured(const std::string& mode)
{
    const QTemporaryDir folder;
    const std::string output = folder.filePath(QStringLiteral("growth")).toStdString();
    bench::timedProcess({TARVO_MEMORY_ONCE, mode, snapshotFile()}, "/dev/null", {}, output);
    Growth growth;
    if (!(std::ifstream(output) >> growth.resident >> growth.heap >> growth.tasks))
        throw std::runtime_error("tarvo-memory-once " + mode + " printed no figures");
    return growth;
}

void memoryAtRest(benchmark::State& state)
{
    const std::string mode = state.range(0) == 0 ? "app" : "goal";
    Growth app;
    Growth dom;
    for (auto _ : state) {
        dom += measured("dom");
        app += measured(mode);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["tasks"] = app.tasks;
    state.counters["resident_mb"] = app.resident / iterations;
    state.counters["heap_mb"] = app.heap / iterations;
    state.counters["dom_resident_mb"] = dom.resident / iterations;
    state.counters["dom_heap_mb"] = dom.heap / iterations;
    state.counters["vs_dom"] = app.resident / dom.resident;
    state.counters["heap_vs_dom"] = app.heap / dom.heap;
}
BENCHMARK(memoryAtRest)->ArgName("goal_page")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
