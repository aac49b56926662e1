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

// Pages are asked of the system this many bytes at a time as tasks fill a block. Taken one fault at
// a time, they made a new task cost more once the list had outgrown the memory the process had
// already been given: each fault stops the program, and a growing list takes fresh pages where a
// list that stays put reuses its own. Taken a whole block at a time when it was made, they put the
// cost of a thousand tasks' pages on the one new task that made it, and kept resident the part of
// the last block that no task used; a few pages at a time, every new task pays the same share
// whether its block is new or not. Memory the process holds already is left as it is; a system
// without the call takes the pages by faults as before.
constexpr std::uintptr_t populateStep = 64 * 1024;

std::uintptr_t pageSize() noexcept
{
    static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

std::uintptr_t pageBelow(std::uintptr_t address) noexcept
{
    return address & ~(pageSize() - 1);
}

std::uintptr_t pageAbove(std::uintptr_t address) noexcept
{
    return pageBelow(address + pageSize() - 1);
}

} // namespace

TaskStore::TaskStore() = default;
TaskStore::~TaskStore() = default;

// The store moved from is left empty, ready to make tasks again.
TaskStore::TaskStore(TaskStore&& other) noexcept
    : m_blocks(std::exchange(other.m_blocks, {})), m_room(std::exchange(other.m_room, 0)),
      m_next(std::exchange(other.m_next, nullptr)), m_unused(std::exchange(other.m_unused, 0)),
      m_free(std::exchange(other.m_free, nullptr)), m_populated(std::exchange(other.m_populated, nullptr))
{
}

TaskStore& TaskStore::operator=(TaskStore&& other) noexcept
{
    m_blocks = std::exchange(other.m_blocks, {});
    m_room = std::exchange(other.m_room, 0);
    m_next = std::exchange(other.m_next, nullptr);
    m_unused = std::exchange(other.m_unused, 0);
    m_free = std::exchange(other.m_free, nullptr);
    m_populated = std::exchange(other.m_populated, nullptr);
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
        m_next = m_blocks.back().get();
        m_unused = count;
        m_room += count;
        m_populated = reinterpret_cast<std::byte*>(pageAbove(reinterpret_cast<std::uintptr_t>(m_next)));
    }
    --m_unused;
    Spot* spot = m_next++;
    populateUpTo(reinterpret_cast<std::byte*>(m_next));
    return spot->bytes;
}

// Only whole pages inside the block are asked for: the partial ones at its ends are shared with
// other memory, and are taken by a fault if at all.
void TaskStore::populateUpTo(std::byte* end) noexcept
{
    const auto populated = reinterpret_cast<std::uintptr_t>(m_populated);
    if (reinterpret_cast<std::uintptr_t>(end) <= populated)
        return;
    const std::uintptr_t blockEnd = pageBelow(reinterpret_cast<std::uintptr_t>(m_next + m_unused));
    const std::uintptr_t upTo = std::min(blockEnd, pageAbove(std::max(reinterpret_cast<std::uintptr_t>(end), populated + populateStep)));
    if (upTo <= populated)
        return;
    ::madvise(m_populated, upTo - populated, MADV_POPULATE_WRITE);
    m_populated = reinterpret_cast<std::byte*>(upTo);
}
