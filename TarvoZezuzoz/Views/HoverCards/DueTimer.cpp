#include <TarvoZezuzoz/Views/HoverCards/DueTimer.h>

#include <algorithm>

DueTimer::DueTimer(const Clock& clock, std::function<void()> due, QObject* parent)
    : QObject(parent), m_clock(clock)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, std::move(due));
}

void DueTimer::follow(std::optional<Clock::Monotonic::time_point> moment)
{
    if (!moment) {
        m_timer.stop();
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*moment - m_clock.monotonicNow());
    // A clock that has not reached the moment yet when the timer fires (a test's, held still) is
    // asked again a full wait later, never in a busy loop.
    m_timer.start(std::max(left, std::chrono::milliseconds(1)));
}
