#pragma once

// The client's clock and its delayed work. Reconnects, keep-alive pings and the short waits of the
// session streams must count the time the computer spent asleep, so the real clock reads the
// boot-time clock (CLOCK_BOOTTIME) and the real timers re-check their deadlines on that clock
// when the system wakes. Tests hand in their own clock and fire the timers themselves.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class LiveTimers {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~LiveTimers() = default;
    // Now, on a clock that keeps running while the computer sleeps.
    virtual Clock::time_point now() const = 0;
    // Runs `fire` once after `delay`; starting a timer of the same name again replaces it.
    virtual void start(const std::string& name, std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void stop(const std::string& name) = 0;
    // The system woke: timers whose deadline passed during the sleep fire now.
    virtual void woke() = 0;
};

// Now on the boot-time clock, as a steady_clock time point.
LiveTimers::Clock::time_point bootTimeNow();

// Qt timers measured against the boot-time clock.
std::unique_ptr<LiveTimers> makeBootTimers();
