#pragma once

// The main of the benchmarks that run over Qt: an application object that lives for the whole run,
// the state the benchmarks share built before any timed step, then Google Benchmark's own steps,
// and the shared state let go of before the application object.

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace bench {

// What lets go of the shared states, newest first, while the application object still lives.
inline std::vector<std::function<void()>>& sharedStateEnds()
{
    static std::vector<std::function<void()>> ends;
    return ends;
}

// The state of type `State` the benchmarks share, made on first use. It goes before the application
// object does: a function's static would outlive it, and its widgets would then be destroyed
// without their application.
template <class State>
State& shared()
{
    static std::unique_ptr<State> state;
    if (!state) {
        state = std::make_unique<State>();
        sharedStateEnds().emplace_back([] { state.reset(); });
    }
    return *state;
}

inline void endSharedStates()
{
    auto& ends = sharedStateEnds();
    while (!ends.empty()) {
        const std::function<void()> end = std::move(ends.back());
        ends.pop_back();
        end();
    }
}

// Benchmarks that draw do it offscreen unless the caller chose a platform.
inline void drawOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

template <class Application>
int runBenchmarks(int argc, char** argv, const std::function<void()>& buildSharedState = {})
{
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (buildSharedState)
        buildSharedState();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    endSharedStates();
    return 0;
}

} // namespace bench
