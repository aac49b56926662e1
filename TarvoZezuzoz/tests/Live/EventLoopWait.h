#pragma once

// Waiting on the Qt event loop with a deadline: events are processed until the condition holds or
// the deadline passes, never for a fixed time.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

inline constexpr std::chrono::milliseconds eventLoopDeadline{10'000};

// Whether the condition held before the deadline.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds deadline = eventLoopDeadline)
{
    const QDeadlineTimer timer(deadline);
    // Wakes the loop now and then so that the deadline is seen even when no event comes.
    QTimer wake;
    wake.start(std::chrono::milliseconds(20));
    while (!condition()) {
        if (timer.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

