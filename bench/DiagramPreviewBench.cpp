// A task's diagrams section until its first preview is drawn by the Mermaid library in the shared
// sandboxed page, from a section made fresh (and so a fresh page: the page goes with the last
// section), beside a sandboxed page loading an empty document in the same run: "vs_empty_page" is
// the section's time over the empty page's. Times are wall-clock time, since most of the work is the
// web engine's, in its own processes. With one and with five diagrams shown and drawn, the resident
// memory of this process ("app_mb") and of the web engine's processes it started ("engine_mb").

#include <TarvoZezuzoz/Models/Diagrams/DiagramPage.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Artifacts/SandboxedPage.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramPreview.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramsSection.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "DemoState.h"
#include "ProcessMemory.h"
#include "QtBenchMain.h"
#include "WebEngineAsRoot.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int engineDeadline = 60000;
double emptyPageSeconds = 0;

struct DiagramServices : bench::DemoState {};

DiagramServices& services()
{
    return bench::shared<DiagramServices>();
}

// Runs the event loop until `done` holds; throws past the deadline.
template <class Done>
void waitFor(Done done)
{
    QDeadlineTimer deadline(engineDeadline);
    while (!done()) {
        if (deadline.hasExpired())
            throw std::runtime_error("the web engine did not finish in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The sample task with `count` diagrams: the sample's own, then others of the same shape.
std::string taskWithDiagrams(int count)
{
    std::vector<ZezuzozTask> tasks = services().state.taskSource().tasks();
    ZezuzozTask& task = tasks.front();
    const Wire::Diagram sample = ZezuzozData::seedDiagrams().at("ATL-152").front();
    task.diagrams.clear();
    for (int n = 0; n < count; ++n) {
        Wire::Diagram diagram = sample;
        diagram.id = "D" + std::to_string(n + 1);
        diagram.source += "\n  note" + std::to_string(n) + "[Diagram " + std::to_string(n + 1) + "]";
        task.diagrams.push_back(std::move(diagram));
    }
    services().state.setTasks(tasks);
    return task.id;
}

bool drawn(const DiagramsSection& section)
{
    const auto previews = section.findChildren<DiagramPreview*>();
    return !previews.isEmpty() && std::ranges::all_of(previews, [](const DiagramPreview* preview) { return preview->drawn(); });
}

bool firstDrawn(const DiagramsSection& section)
{
    const auto* preview = section.findChild<DiagramPreview*>();
    return preview && preview->drawn();
}

void emptyPage(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        SandboxedPage page(true);
        page.resize(760, 280);
        page.show();
        bool loaded = false;
        QObject::connect(&page, &SandboxedPage::loadFinished, &page, [&] { loaded = true; });
        page.setHtml(QStringLiteral("<!doctype html><p></p>"));
        waitFor([&] { return loaded; });
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    emptyPageSeconds = total / double(state.iterations());
    state.counters["ms"] = emptyPageSeconds * 1e3;
}

void firstPreview(benchmark::State& state)
{
    if (!DiagramPage::load())
        throw std::runtime_error("no diagram library at " + DiagramPage::libraryPath().toStdString() + ": run scripts/fetch-mermaid");
    const std::string taskID = taskWithDiagrams(1);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        DiagramsSection section(services().state, taskID);
        section.resize(760, 420);
        section.show();
        waitFor([&] { return firstDrawn(section); });
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    const double seconds = total / double(state.iterations());
    state.counters["ms"] = seconds * 1e3;
    if (emptyPageSeconds > 0)
        state.counters["vs_empty_page"] = seconds / emptyPageSeconds;
}

void sectionMemory(benchmark::State& state)
{
    const std::string taskID = taskWithDiagrams(int(state.range(0)));
    for (auto _ : state) {
        DiagramsSection section(services().state, taskID);
        section.resize(760, int(state.range(0)) * 360);
        section.show();
        waitFor([&] { return drawn(section); });
        const QString self = QString::number(QCoreApplication::applicationPid());
        state.counters["app_mb"] = bench::residentMegabytes(self);
        state.counters["engine_mb"] = bench::descendantsResidentMegabytes(self);
        state.SetIterationTime(1);
    }
}

BENCHMARK(emptyPage)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(firstPreview)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(sectionMemory)->Arg(1)->Arg(5)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    bench::allowWebEngineAsRoot();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { services(); });
}
