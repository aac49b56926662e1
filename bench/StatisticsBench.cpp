// The statistics dashboard over a year of a large organisation: 200 people and 50 repositories
// (goals), a daily bar per day of the year, the whole hour grid, a year of merge calendar, 200 most
// touched tasks, 500 recent findings and 200 merges by people. Two steps, each until the event loop
// is idle and the screen painted: the first screen (the view made, bound and painted), and a range
// change (the new summary bound and painted), and the demo summary's making alone, which the range
// change includes. The range change is measured first, in the same run, on the sample organisation
// as it is (a handful of people and repositories), and the large one reports its time over that
// (vs_sample). The aims are 100 ms and 16 ms; each step reports its time (ms) and its share of the
// aim (of_aim). Times are this thread's time on a core.

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/Statistics/StatsSample.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Statistics/StatisticsView.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "DemoState.h"
#include "EventLoopIdle.h"
#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int people = 200;
constexpr int repositories = 50;
constexpr std::uint64_t now = 1'800'000'000'000;

// A year (or the range asked for) of the organisation, from the sample's shape scaled up.
Wire::StatsSummary yearOf(std::uint32_t days)
{
    Wire::StatsSummary summary = StatsSample::summary(int(days), now, "Europe/Amsterdam", QDate(2027, 1, 15));
    summary.generatedAt = now + days;
    summary.goals.clear();
    for (int repository = 0; repository < repositories; ++repository)
        summary.goals.push_back({"repo-" + std::to_string(repository), "Repository " + std::to_string(repository), 40, 35, 6, 12, 50, 61'200'000,
                                 18'000'000, 43'200'000});
    summary.topTasks.clear();
    for (int task = 0; task < 200; ++task)
        summary.topTasks.push_back({"TSK-" + std::to_string(task), "A task that people stepped into " + std::to_string(task), "repo-1",
                                    Wire::TaskState::reviewing, 9, 2, 4, 1, 4, 18.42});
    for (int round = 0; round < 33; ++round) {
        const auto recent = summary.findings->recent;
        summary.findings->recent.insert(summary.findings->recent.end(), recent.begin(), recent.begin() + 15);
    }
    summary.manualMerges->recent.clear();
    for (int merge = 0; merge < 200; ++merge)
        summary.manualMerges->recent.push_back({"MRG-" + std::to_string(merge), "A merge a person made", now - 3'600'000, "member" + std::to_string(merge % people),
                                                "risk", std::string("high"), std::uint32_t(merge % 3)});
    summary.agents.push_back({"shell", 10, 8, 1, 2, 3, 0.5});
    return summary;
}

struct StatisticsHarness : bench::DemoState {

    StatisticsHarness()
    {
        appDefaults.setString("statsDays", "365");
        bench::runUntilIdle();
    }

    std::unique_ptr<StatisticsView> screen(Wire::StatsSummary (*source)(std::uint32_t) = yearOf)
    {
        auto view = std::make_unique<StatisticsView>(state);
        view->setSampleSource(source);
        view->setPalette(Theme::palette(Scheme::light));
        view->resize(1500, 1000);
        view->show();
        bench::runUntilIdle();
        return view;
    }
};

StatisticsHarness& harness()
{
    return bench::shared<StatisticsHarness>();
}

// The sample organisation's summary of `days`, as the demo makes it.
Wire::StatsSummary sampleOf(std::uint32_t days)
{
    Wire::StatsSummary summary = StatsSample::summary(int(days), now, "Europe/Amsterdam", QDate(2027, 1, 15));
    summary.generatedAt = now + days;
    return summary;
}

// Returns the mean time of a step in ms.
template <class Prepare, class Step>
double measure(benchmark::State& state, double aimMs, Prepare prepare, Step step)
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
    const double ms = total / double(state.iterations()) * 1e3;
    state.counters["ms"] = ms;
    state.counters["of_aim"] = ms / aimMs;
    return ms;
}

void paint(QWidget& widget)
{
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    widget.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

void firstScreen(benchmark::State& state)
{
    std::unique_ptr<StatisticsView> view;
    measure(
        state, 100, [&] { view.reset(); },
        [&] {
            view = harness().screen();
            paint(*view);
        });
}
BENCHMARK(firstScreen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// A year and 90 days in turn, over the summaries `source` makes; returns the mean time in ms.
double rangeChanges(benchmark::State& state, Wire::StatsSummary (*source)(std::uint32_t))
{
    auto view = harness().screen(source);
    paint(*view);
    bool year = true;
    return measure(
        state, 16, [&] { year = !year; },
        [&] {
            view->setDays(year ? 365 : 90);
            bench::runUntilIdle();
            paint(*view);
        });
}

double sampleRangeChangeMs = 0;

void sampleRangeChange(benchmark::State& state)
{
    sampleRangeChangeMs = rangeChanges(state, sampleOf);
}
BENCHMARK(sampleRangeChange)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void rangeChange(benchmark::State& state)
{
    const double ms = rangeChanges(state, yearOf);
    if (sampleRangeChangeMs > 0)
        state.counters["vs_sample"] = ms / sampleRangeChangeMs;
}
BENCHMARK(rangeChange)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The demo summary alone, which the range change above includes: what the factory's answer spares
// a signed-in screen.
void yearSummary(benchmark::State& state)
{
    measure(
        state, 16, [] {}, [] { benchmark::DoNotOptimize(yearOf(365)); });
}
BENCHMARK(yearSummary)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { harness(); });
}
