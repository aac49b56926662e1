#pragma once

// Memory for the tasks of one list, taken from the system a block of tasks at a time and reused
// when a task is taken out. A task is over a kilobyte, and every request that large made the
// allocator first sort the small pieces freed since the last one, work that grows with the heap:
// asked once per new task, it made each new task cost more the more tasks were held. Blocks grow
// with the store, so requests become rarer as the list grows, and a block's pages are taken from
// the system ahead of its tasks, on the page warmer's thread, rather than a fault at a time as they
// are filled. A task made here stays at its address until it is destroyed.

#include <TarvoKit/Wire/Forward.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

class TaskStore {
public:
    TaskStore();
    TaskStore(TaskStore&& other) noexcept;
    TaskStore& operator=(TaskStore&& other) noexcept;
    // Frees the memory: every task made here must have been destroyed first.
    ~TaskStore();

    Wire::Task* make(Wire::Task&& task);
    void destroy(Wire::Task* task) noexcept;

private:
    struct Spot;
    // What a spot holds once its task is destroyed: the spot freed before it.
    struct FreeSpot {
        FreeSpot* next;
    };

    void* takeSpot();
    void takeBlock();
    // Makes sure the pages of the last block up to `end` are taken from the system, and asks the
    // warmer for those a little beyond.
    void prepareUpTo(std::byte* end);
    // Waits until the warmer touches none of this store's memory.
    void forgetWarming() noexcept;

    // A block is memory of its own from the system, given back whole.
    struct Unmap {
        std::size_t bytes;
        void operator()(Spot* spots) const noexcept;
    };

    std::vector<std::unique_ptr<Spot, Unmap>> m_blocks;
    // Spots in all the blocks.
    std::size_t m_room = 0;
    // The spots at the end of the last block that no task has used yet.
    Spot* m_next = nullptr;
    std::size_t m_unused = 0;
    // The last spot whose task was destroyed, taken again before the last block's unused ones.
    FreeSpot* m_free = nullptr;
    std::byte* m_blockEnd = nullptr;
    // The last block's pages are known to be taken from the system up to here.
    std::byte* m_ready = nullptr;
    // The warmer is asked for the last block's pages up to here, and has taken them up to `m_warmed`.
    std::byte* m_asked = nullptr;
    std::atomic<std::byte*> m_warmed = nullptr;
};
