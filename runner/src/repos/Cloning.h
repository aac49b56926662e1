#pragma once
// The clone lock: whoever finds, fetches into or clones the machine's checkouts, or sweeps the runner's own
// clones, holds it for the whole sequence, so one repository is never cloned twice and a clone being made
// is never swept away. It guards no data; holders queue in the order they asked.
#include <boost/asio/awaitable.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace repos {

class CloneLock {
public:
    struct Waiter;

    // Released when destroyed.
    class Held {
    public:
        explicit Held(CloneLock& lock) : m_lock(&lock) {}
        Held(Held&& other) noexcept : m_lock(std::exchange(other.m_lock, nullptr)) {}
        Held& operator=(Held&&) = delete;
        Held(const Held&) = delete;
        ~Held() {
            if (m_lock) m_lock->release();
        }

    private:
        CloneLock* m_lock;
    };

    // Waits while another holder has it. A waiter abandoned in the queue leaves it, or passes the lock on
    // when it had already been handed over.
    boost::asio::awaitable<Held> acquire();
    // Whether someone holds it now.
    bool held();

private:
    void release();

    std::mutex m_mutex;
    bool m_held = false;
    std::deque<std::shared_ptr<Waiter>> m_queue;
};

}  // namespace repos
