#pragma once

// The window thread's longest stall while work arrives: the longest time between two turns of its
// event loop, from now until `done` holds (the turn that makes it hold counts too). Beside it, what
// the thread waited on within that stall, the machine's doing rather than the app's work: the times
// it was made to give its core away, and the page faults that read from the disk.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#include <sys/resource.h>

namespace bench {

struct Stall {
    double milliseconds = 0;
    long switches = 0;
    long majorFaults = 0;
};

template <class Done>
Stall longestStall(Done done)
{
    QElapsedTimer clock;
    clock.start();
    const auto waits = [] {
        rusage now{};
        getrusage(RUSAGE_THREAD, &now);
        return std::pair{now.ru_nivcsw, now.ru_majflt};
    };
    qint64 last = clock.nsecsElapsed();
    auto waitsAtLast = waits();
    qint64 longest = 0;
    Stall stall;
    const auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        const auto waitsNow = waits();
        if (now - last > longest) {
            longest = now - last;
            stall.switches = waitsNow.first - waitsAtLast.first;
            stall.majorFaults = waitsNow.second - waitsAtLast.second;
        }
        last = now;
        waitsAtLast = waitsNow;
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &tick, turn);
    tick.start(0);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    turn();
    stall.milliseconds = static_cast<double>(longest) / 1e6;
    return stall;
}

template <class Done>
double longestStallMilliseconds(Done done)
{
    return longestStall(done).milliseconds;
}

} // namespace bench
