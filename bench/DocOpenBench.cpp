// Opening a doc in demo mode: from the page's request to the editor's "synced", beside a bare web
// view loading an empty document, in the same run ("vs_empty_page" is the doc's time over the empty
// page's). Cold is a fresh process's first web view (the web engine started with it), measured in a
// fresh tarvo-doc-open-once per iteration; warm is a later open in this process, the engine running.
// Memory is the resident memory of the app's process ("app_mb") and of the web engine's processes
// it started ("engine_mb") after opening one doc and ten, held open at once or each closed before
// the next, each in a fresh process, beside the same count of empty pages. Times are wall-clock
// time, since most of the work is the web engine's, in its own processes.

#include "DemoState.h"
#include "DocOpening.h"
#include "QtBenchMain.h"
#include "WebEngineAsRoot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int coldIterations = 3;
constexpr int warmIterations = 10;

// The empty page's time per open, cold and warm, for the doc's ratio.
std::map<std::string, double>& emptyPageSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

void report(benchmark::State& state, const std::string& step, const std::string& what, double seconds)
{
    state.counters["ms"] = seconds * 1e3;
    if (what == "empty")
        emptyPageSeconds()[step] = seconds;
    else if (const auto found = emptyPageSeconds().find(step); found != emptyPageSeconds().end() && found->second > 0)
        state.counters["vs_empty_page"] = seconds / found->second;
}

// One fresh process's figures, "name=value" separated by spaces on its last line.
std::map<std::string, double> openInFreshProcess(const std::string& what, int count, const char* mode)
{
    QProcess once;
    once.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    once.start(QStringLiteral(TARVO_DOC_OPEN_ONCE), {QString::fromStdString(what), QString::number(count), QLatin1String(mode)});
    if (!once.waitForFinished(120000) || once.exitStatus() != QProcess::NormalExit || once.exitCode() != 0)
        throw std::runtime_error("tarvo-doc-open-once failed");
    // The doc bridge writes its diagnostic lines to the same output: the figures are the last line.
    const QByteArray line = once.readAllStandardOutput().trimmed().split('\n').back();
    std::map<std::string, double> figures;
    for (const QByteArray& pair : line.split(' ')) {
        const QList<QByteArray> parts = pair.split('=');
        if (parts.size() == 2)
            figures[parts[0].toStdString()] = parts[1].toDouble();
    }
    return figures;
}

void coldOpen(benchmark::State& state, const std::string& what)
{
    double total = 0;
    for (auto _ : state) {
        const double seconds = openInFreshProcess(what, 1, "held").at("first_ms") / 1e3;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    report(state, "cold", what, total / double(state.iterations()));
}

bench::DemoState& services()
{
    return bench::shared<bench::DemoState>();
}

// A first open of each, untimed, so that the timed ones find the web engine and both profiles running.
struct WarmEngine {
    WarmEngine()
    {
        bench::openDemoDoc(services().state);
        bench::openEmptyPage();
    }
};

void warmOpen(benchmark::State& state, const std::string& what)
{
    bench::shared<WarmEngine>();
    const auto open = bench::opener(what, services().state);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::unique_ptr<QWidget> shown = open();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    report(state, "warm", what, total / double(state.iterations()));
}

void memory(benchmark::State& state, const std::string& what, int count, const char* mode)
{
    for (auto _ : state) {
        const std::map<std::string, double> figures = openInFreshProcess(what, count, mode);
        state.counters["app_mb"] = figures.at("app_mb");
        state.counters["engine_mb"] = figures.at("engine_mb");
        state.SetIterationTime(1);
    }
}

BENCHMARK_CAPTURE(coldOpen, empty, std::string("empty"))->UseManualTime()->Iterations(coldIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldOpen, doc, std::string("doc"))->UseManualTime()->Iterations(coldIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(warmOpen, empty, std::string("empty"))->UseManualTime()->Iterations(warmIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(warmOpen, doc, std::string("doc"))->UseManualTime()->Iterations(warmIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(memory, empty_1, std::string("empty"), 1, "held")->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(memory, doc_1, std::string("doc"), 1, "held")->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(memory, empty_10_held, std::string("empty"), 10, "held")->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(memory, doc_10_held, std::string("doc"), 10, "held")->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(memory, empty_10_turns, std::string("empty"), 10, "turns")->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(memory, doc_10_turns, std::string("doc"), 10, "turns")->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    bench::allowWebEngineAsRoot();
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
