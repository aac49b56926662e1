#pragma once

// Takes pages from the system for memory a thread is about to fill, on a thread of its own, so that
// the thread filling it finds them ready. A page the process has never held costs the system a
// fault, a clean page and its accounting the first time it is written, several times what writing
// it costs after: a list that grows on the window's thread paid that in its own turns, more per new
// entry the more the list had outgrown the memory the process already held. Taking the pages is the
// same work wherever it is done; done here, the window's thread does not wait for it. Taking a page
// writes nothing to it, so a range may be warmed while its owner writes to it.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

class PageWarmer {
public:
    // The one warmer of the process, started on first use. It is never destroyed: memory handed to
    // it may belong to objects that outlive any other static object.
    static PageWarmer& shared();

    // Takes the pages of [begin, end), both on a page's edge, from the system, then stores `end` in
    // `warmed`.
    // Ranges are warmed in the order they are asked for. `owner` names whose memory it is, for
    // `forget`; `warmed` must stay where it is until then.
    void warm(const void* owner, std::byte* begin, std::byte* end, std::atomic<std::byte*>& warmed);
    // Drops the ranges `owner` asked for that are not warmed yet and returns once none is being
    // warmed: call it before freeing or moving what they lie in.
    void forget(const void* owner);

    PageWarmer(const PageWarmer&) = delete;
    PageWarmer& operator=(const PageWarmer&) = delete;

private:
    struct Range {
        const void* owner;
        std::byte* begin;
        std::byte* end;
        std::atomic<std::byte*>* warmed;
    };

    PageWarmer();
    ~PageWarmer() = default;
    [[noreturn]] void run();

    std::mutex m_mutex;
    std::condition_variable m_asked;
    std::condition_variable m_done;
    std::deque<Range> m_ranges;
    // Whose range the thread is warming now, outside the lock.
    const void* m_warming = nullptr;
};
