#pragma once

// Waiting on the Qt event loop with a deadline: events are processed until the condition holds or
// the deadline passes, never for a fixed time.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

// Long enough for a first use that loads a library's plugins (the media player's, the web engine's) on
// two loaded cores under the sanitizers, where it can take many seconds; a test that passes never waits
// it out.
inline constexpr std::chrono::milliseconds eventLoopDeadline{30'000};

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

