// One fresh process opening `count` docs in demo mode (or, for the peer, empty pages in bare web
// views), each one waited for, either all held open at once ("held") or each closed before the next
// ("turns"). It prints the first open's wall-clock time, cold (the process's first web view), and the
// resident memory of this process and of the web engine's processes after the last open:
// "first_ms=<ms> app_mb=<MB> engine_mb=<MB>".

#include "DemoState.h"
#include "DocOpening.h"
#include "EventLoopIdle.h"
#include "ProcessMemory.h"
#include "WebEngineAsRoot.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Run {
    std::string what;
    int count = 1;
    bool held = true;
};

Run parse(int argc, char** argv)
{
    if (argc != 4 || std::atoi(argv[2]) < 1 || (std::string_view(argv[3]) != "held" && std::string_view(argv[3]) != "turns"))
        throw std::invalid_argument("usage: tarvo-doc-open-once doc|empty <count> held|turns");
    return {argv[1], std::atoi(argv[2]), std::string_view(argv[3]) == "held"};
}

} // namespace

int main(int argc, char** argv)
{
    bench::allowWebEngineAsRoot();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        const Run run = parse(argc, argv);
        bench::DemoState services;
        const auto open = bench::opener(run.what, services.state);
        std::vector<std::unique_ptr<QWidget>> shown;
        QElapsedTimer clock;
        clock.start();
        shown.push_back(open());
        const double firstMs = double(clock.nsecsElapsed()) / 1e6;
        for (int opened = 1; opened < run.count; ++opened) {
            if (!run.held)
                shown.clear();
            shown.push_back(open());
        }
        bench::runUntilIdle();
        const QString self = QString::number(QCoreApplication::applicationPid());
        std::printf("first_ms=%.3f app_mb=%.1f engine_mb=%.1f\n", firstMs, bench::residentMegabytes(self),
                    bench::descendantsResidentMegabytes(self));
        std::fflush(stdout);
        shown.clear();
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
