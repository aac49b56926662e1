#include <TarvoKit/Client/TaskStore.h>

#include <TarvoKit/Wire/Task.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

struct TaskStore::Spot {
    alignas(Wire::Task) std::byte bytes[sizeof(Wire::Task)];
};

namespace {

// A new block has room for a quarter of the tasks the store has room for already, so that no more
// than a fifth of the room waits unused, and the allocator is asked a number of times that grows
// with the logarithm of the list. The smallest block keeps a short list's memory small; the largest
// keeps each request within a few megabytes.
constexpr std::size_t smallestBlock = 16;
constexpr std::size_t largestBlock = 1024;

static_assert(std::is_nothrow_move_constructible_v<Wire::Task>, "a task is made in its spot by moving it there");
static_assert(sizeof(Wire::Task) >= sizeof(void*) && alignof(Wire::Task) >= alignof(void*), "a freed spot holds a pointer");

// Asks the system for the pages under a new block in one call. Taken one fault at a time as tasks
// fill the block, they made a new task cost more once the list had outgrown the memory the process
// had already been given: each fault stops the program, and a growing list takes fresh pages where
// a list that stays put reuses its own. Memory the process holds already is left as it is; a
// system without the call takes the pages by faults as before.
void takePages(void* block, std::size_t bytes) noexcept
{
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t end = (start + bytes) & ~(pageSize - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

} // namespace

TaskStore::TaskStore() = default;
TaskStore::~TaskStore() = default;

// The store moved from is left empty, ready to make tasks again.
TaskStore::TaskStore(TaskStore&& other) noexcept
    : m_blocks(std::exchange(other.m_blocks, {})), m_room(std::exchange(other.m_room, 0)),
      m_next(std::exchange(other.m_next, nullptr)), m_unused(std::exchange(other.m_unused, 0)),
      m_free(std::exchange(other.m_free, nullptr))
{
}

TaskStore& TaskStore::operator=(TaskStore&& other) noexcept
{
    m_blocks = std::exchange(other.m_blocks, {});
    m_room = std::exchange(other.m_room, 0);
    m_next = std::exchange(other.m_next, nullptr);
    m_unused = std::exchange(other.m_unused, 0);
    m_free = std::exchange(other.m_free, nullptr);
    return *this;
}

Wire::Task* TaskStore::make(Wire::Task&& task)
{
    return ::new (takeSpot()) Wire::Task(std::move(task));
}

void TaskStore::destroy(Wire::Task* task) noexcept
{
    task->~Task();
    m_free = ::new (static_cast<void*>(task)) FreeSpot{m_free};
}

void* TaskStore::takeSpot()
{
    if (m_free)
        return std::exchange(m_free, m_free->next);
    if (m_unused == 0) {
        const std::size_t count = std::clamp(m_room / 4, smallestBlock, largestBlock);
        m_blocks.push_back(std::make_unique_for_overwrite<Spot[]>(count));
        takePages(m_blocks.back().get(), count * sizeof(Spot));
        m_next = m_blocks.back().get();
        m_unused = count;
        m_room += count;
    }
    --m_unused;
    return (m_next++)->bytes;
}
