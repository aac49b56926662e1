#include "repos/Cloning.h"

#include <algorithm>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;

namespace repos {

struct CloneLock::Waiter {
    explicit Waiter(asio::any_io_executor executor) : handed_over(std::move(executor), 1) {}
    asio::experimental::concurrent_channel<void(boost::system::error_code)> handed_over;
    bool granted = false;
};

namespace {

// Keeps a queued waiter's claim honest however its wait ends: out of the queue when it was never handed
// the lock, the lock passed on when it was handed over but never taken up.
class Queued {
public:
    Queued(std::mutex& mutex, std::deque<std::shared_ptr<CloneLock::Waiter>>& queue,
           std::shared_ptr<CloneLock::Waiter> waiter, std::function<void()> pass_on)
        : m_mutex(mutex), m_queue(queue), m_waiter(std::move(waiter)), m_pass_on(std::move(pass_on)) {}
    Queued(const Queued&) = delete;
    Queued& operator=(const Queued&) = delete;
    ~Queued() {
        if (m_taken) return;
        bool was_granted = false;
        {
            const std::lock_guard lock(m_mutex);
            std::erase(m_queue, m_waiter);
            was_granted = m_waiter->granted;
        }
        if (was_granted) m_pass_on();
    }
    void taken() { m_taken = true; }

private:
    std::mutex& m_mutex;
    std::deque<std::shared_ptr<CloneLock::Waiter>>& m_queue;
    std::shared_ptr<CloneLock::Waiter> m_waiter;
    std::function<void()> m_pass_on;
    bool m_taken = false;
};

}  // namespace

asio::awaitable<CloneLock::Held> CloneLock::acquire() {
    auto waiter = std::make_shared<Waiter>(co_await asio::this_coro::executor);
    {
        const std::lock_guard lock(m_mutex);
        if (!m_held) {
            m_held = true;
            co_return Held(*this);
        }
        m_queue.push_back(waiter);
    }
    Queued queued(m_mutex, m_queue, waiter, [this] { release(); });
    co_await waiter->handed_over.async_receive(asio::use_awaitable);
    queued.taken();
    co_return Held(*this);
}

bool CloneLock::held() {
    const std::lock_guard lock(m_mutex);
    return m_held;
}

void CloneLock::release() {
    std::shared_ptr<Waiter> next;
    {
        const std::lock_guard lock(m_mutex);
        if (m_queue.empty()) {
            m_held = false;
            return;
        }
        next = std::move(m_queue.front());
        m_queue.pop_front();
        next->granted = true;
    }
    next->handed_over.try_send(boost::system::error_code{});
}

}  // namespace repos
