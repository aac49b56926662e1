#pragma once

// The main of the benchmarks that run over Qt: an application object that lives for the whole run,
// the state the benchmarks share built before any timed step, then Google Benchmark's own steps.

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <functional>

namespace bench {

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
    return 0;
}

} // namespace bench
