#pragma once

// A clock that moves only when the test moves it. Delayed work runs when the clock passes its
// moment, earliest first, and never once its owner is gone.

#include <TarvoZezuzoz/Platform/Clock.h>

#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

class ManualClock final : public Clock {
public:
    Wall::time_point wallNow() const override { return m_wall; }
    Monotonic::time_point monotonicNow() const override { return m_monotonic; }
    Monotonic::time_point bootNow() const override { return m_monotonic + m_slept; }

    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) override
    {
        m_pending.emplace(std::pair(m_monotonic + delay, m_order++), Pending{QPointer<QObject>(context), std::move(fire)});
    }

    // Moves every clock forward and runs the work that falls due, in order.
    void advance(std::chrono::milliseconds by)
    {
        const Monotonic::time_point until = m_monotonic + by;
        while (!m_pending.empty() && m_pending.begin()->first.first <= until) {
            auto next = m_pending.extract(m_pending.begin());
            m_wall += std::chrono::duration_cast<Wall::duration>(next.key().first - m_monotonic);
            m_monotonic = next.key().first;
            if (next.mapped().context)
                next.mapped().fire();
        }
        m_wall += std::chrono::duration_cast<Wall::duration>(until - m_monotonic);
        m_monotonic = until;
    }

    // The computer sleeps: the wall clock and the clock that runs through sleep move on; the
    // monotonic clock, and the work waiting on it, stand still.
    void suspend(std::chrono::milliseconds by)
    {
        m_wall += std::chrono::duration_cast<Wall::duration>(by);
        m_slept += by;
    }

    // The wall clock alone jumps, as when a person changes the computer's time.
    void setWall(Wall::time_point wall) { m_wall = wall; }
    std::size_t pendingCount() const { return m_pending.size(); }

private:
    struct Pending {
        QPointer<QObject> context;
        std::function<void()> fire;
    };

    Wall::time_point m_wall = Wall::time_point(std::chrono::hours(480'000));
    Monotonic::time_point m_monotonic = Monotonic::time_point(std::chrono::hours(1));
    Monotonic::duration m_slept{};
    std::uint64_t m_order = 0;
    std::map<std::pair<Monotonic::time_point, std::uint64_t>, Pending> m_pending;
};
