#pragma once

// The one source of time for the app's state: wall time for what a person reads, a monotonic clock
// for ages and delays, and a clock that keeps running while the computer sleeps. Delayed work is
// started through the clock too, so tests and the demo decide when it runs.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

#include <time.h>

class Clock {
public:
    using Wall = std::chrono::system_clock;
    using Monotonic = std::chrono::steady_clock;

    virtual ~Clock() = default;
    virtual Wall::time_point wallNow() const = 0;
    virtual Monotonic::time_point monotonicNow() const = 0;
    // Runs through sleep (CLOCK_BOOTTIME), as a steady time point.
    virtual Monotonic::time_point bootNow() const = 0;
    // Runs `fire` once, `delay` later on the monotonic clock, unless `context` is gone by then.
    virtual void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) = 0;
};

// The computer's clocks and Qt's timers.
class SystemClock final : public Clock {
public:
    Wall::time_point wallNow() const override { return Wall::now(); }
    Monotonic::time_point monotonicNow() const override { return Monotonic::now(); }
    Monotonic::time_point bootNow() const override
    {
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        return Monotonic::time_point(std::chrono::duration_cast<Monotonic::duration>(
            std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
    }
    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) override
    {
        QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(fire));
    }
};
