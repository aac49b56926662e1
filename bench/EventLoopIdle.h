#pragma once

// Runs the event loop until it is idle: every event delivered, including the ones those events
// post in turn (coalesced calls, deferred layouts, repaints), so that a step's measured cost holds
// all the GUI-thread work it causes, not only the work done before its first signal.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace bench {

// Counts the events delivered to any object of the application's thread.
class EventTally final : public QObject {
public:
    EventTally() { QCoreApplication::instance()->installEventFilter(this); }
    // The tally outlives the application object when it is a function's static: nothing to leave then.
    ~EventTally() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }
    EventTally(const EventTally&) = delete;
    EventTally& operator=(const EventTally&) = delete;

    int take()
    {
        const int counted = m_count;
        m_count = 0;
        return counted;
    }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// Passes of the event loop until one delivers nothing; a timer that is not due yet is work for a
// later frame and ends the wait. The bound keeps a view that keeps posting to itself from hanging
// the benchmark.
inline void runUntilIdle()
{
    static EventTally tally;
    constexpr int maxPasses = 10'000;
    for (int pass = 0; pass < maxPasses; ++pass) {
        tally.take();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (tally.take() == 0)
            return;
    }
}

} // namespace bench
