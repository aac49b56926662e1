#include <TarvoKit/Client/Executor.h>

void QueuedExecutor::post(std::function<void()> work)
{
    const std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(work));
}

std::size_t QueuedExecutor::drain()
{
    std::size_t ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            const std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return ran;
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        work();
        ++ran;
    }
}

bool QueuedExecutor::empty() const
{
    const std::lock_guard lock(m_mutex);
    return m_queue.empty();
}
