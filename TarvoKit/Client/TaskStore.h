#pragma once

// Memory for the tasks of one list, taken from the allocator a block of tasks at a time and reused
// when a task is taken out. A task is over a kilobyte, and every request that large makes the
// allocator first sort the small pieces freed since the last one, work that grows with the heap:
// asked once per new task, it made each new task cost more the more tasks were held. Blocks grow
// with the store, so such requests become rarer as the list grows, and a block's pages are taken
// from the system a few at a time as its tasks fill them rather than a fault at a time. A task
// made here stays at its address until it is destroyed.

#include <TarvoKit/Wire/Forward.h>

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
    // Takes from the system the pages of the last block up to `end` and a little beyond.
    void populateUpTo(std::byte* end) noexcept;

    std::vector<std::unique_ptr<Spot[]>> m_blocks;
    // Spots in all the blocks.
    std::size_t m_room = 0;
    // The spots at the end of the last block that no task has used yet.
    Spot* m_next = nullptr;
    std::size_t m_unused = 0;
    // The last spot whose task was destroyed, taken again before the last block's unused ones.
    FreeSpot* m_free = nullptr;
    // The last block's pages are taken from the system up to here, a whole page at a time.
    std::byte* m_populated = nullptr;
};
