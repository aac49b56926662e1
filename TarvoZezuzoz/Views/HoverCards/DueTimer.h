#pragma once

// Wakes a hover up when its next moment comes. The hover's own rules read the app's clock and
// decide; this only waits, on a timer that is re-armed whenever the moment changes.

#include <TarvoZezuzoz/Platform/Clock.h>

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class DueTimer final : public QObject {
    Q_OBJECT

public:
    DueTimer(const Clock& clock, std::function<void()> due, QObject* parent);

    // Waits for `moment`, or for nothing when it is empty.
    void follow(std::optional<Clock::Monotonic::time_point> moment);

private:
    const Clock& m_clock;
    QTimer m_timer;
};
