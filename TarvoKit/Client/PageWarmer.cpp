#include <TarvoKit/Client/PageWarmer.h>

#include <thread>

#include <sys/mman.h>

PageWarmer& PageWarmer::shared()
{
    static PageWarmer* const warmer = new PageWarmer;
    return *warmer;
}

PageWarmer::PageWarmer()
{
    std::thread([this] { run(); }).detach();
}

void PageWarmer::warm(const void* owner, std::byte* begin, std::byte* end, std::atomic<std::byte*>& warmed)
{
    {
        const std::lock_guard lock(m_mutex);
        m_ranges.push_back({owner, begin, end, &warmed});
    }
    m_asked.notify_one();
}

void PageWarmer::forget(const void* owner)
{
    std::unique_lock lock(m_mutex);
    std::erase_if(m_ranges, [owner](const Range& range) { return range.owner == owner; });
    m_done.wait(lock, [&] { return m_warming != owner; });
}

void PageWarmer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_asked.wait(lock, [this] { return !m_ranges.empty(); });
        const Range range = m_ranges.front();
        m_ranges.pop_front();
        m_warming = range.owner;
        lock.unlock();
        // A system without the call leaves the pages to be taken by faults, as they were.
        ::madvise(range.begin, static_cast<std::size_t>(range.end - range.begin), MADV_POPULATE_WRITE);
        range.warmed->store(range.end, std::memory_order_release);
        lock.lock();
        m_warming = nullptr;
        m_done.notify_all();
    }
}
