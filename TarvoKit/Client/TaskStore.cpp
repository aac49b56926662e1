#include <TarvoKit/Client/TaskStore.h>

#include <TarvoKit/Client/PageWarmer.h>
#include <TarvoKit/Wire/Task.h>

#include <algorithm>
#include <new>
#include <type_traits>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TASK_STORE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TASK_STORE_SANITIZED 1
#endif
#endif
#ifdef TASK_STORE_SANITIZED
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

struct TaskStore::Spot {
    alignas(Wire::Task) std::byte bytes[sizeof(Wire::Task)];
};

namespace {

// A new block has room for a quarter of the tasks the store has room for already, so that no more
// than a fifth of the room waits unused, and the system is asked a number of times that grows with
// the logarithm of the list. The smallest block keeps a short list's memory small; the largest
// keeps each request within a few megabytes.
constexpr std::size_t smallestBlock = 16;
constexpr std::size_t largestBlock = 1024;

static_assert(std::is_nothrow_move_constructible_v<Wire::Task>, "a task is made in its spot by moving it there");
static_assert(sizeof(Wire::Task) >= sizeof(void*) && alignof(Wire::Task) >= alignof(void*), "a freed spot holds a pointer");

// The warmer is asked for a block's pages this many bytes at a time, and this far ahead of the
// tasks made in it. Taken one fault at a time as tasks were made, the pages made a new task cost
// more once the list had outgrown the memory the process already held; taken all at once when a
// block was made, they put the cost of a thousand tasks' pages on the one new task that made it and
// kept resident the part of the last block no task used. Asked ahead, they are ready when a task
// comes, and no more than `warmAhead` and a step wait unused. When the warmer has fallen behind (a
// machine too busy to run it), the pages a new task needs are taken on the spot, `catchUpStep` at a
// time.
constexpr std::size_t warmStep = 128 * 1024;
constexpr std::size_t warmAhead = 2 * warmStep;
constexpr std::size_t catchUpStep = 16 * 1024;

std::size_t pageAbove(std::size_t bytes) noexcept
{
    static const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + pageSize - 1) / pageSize * pageSize;
}

// The leak check reads the allocator's memory for pointers, not the system's: it is told that a
// block's tasks hold what they point at, or every task's own memory would count as lost.
void watchForLeaks([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) noexcept
{
#ifdef TASK_STORE_SANITIZED
    __lsan_register_root_region(memory, bytes);
#endif
}

void unwatchForLeaks([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) noexcept
{
#ifdef TASK_STORE_SANITIZED
    __lsan_unregister_root_region(memory, bytes);
#endif
}

// The address checker watches its own allocator's memory, not the system's: it is told which bytes
// of a block hold no task (those no task has used yet, the spots of tasks destroyed, the end of a
// block too short for a spot), so that a read past a task or of a task destroyed is reported as it
// is for memory from the allocator. A block given back is told usable again: the system may hand the
// same addresses to anyone next.
void markUnused([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) noexcept
{
#ifdef TASK_STORE_SANITIZED
    ASAN_POISON_MEMORY_REGION(memory, bytes);
#endif
}

void markUsed([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) noexcept
{
#ifdef TASK_STORE_SANITIZED
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#endif
}

} // namespace

TaskStore::TaskStore() = default;

TaskStore::~TaskStore()
{
    forgetWarming();
}

// The store moved from is left empty, ready to make tasks again. The warmer's requests name the
// store that made them, so they end before the memory changes hands.
TaskStore::TaskStore(TaskStore&& other) noexcept
{
    *this = std::move(other);
}

TaskStore& TaskStore::operator=(TaskStore&& other) noexcept
{
    forgetWarming();
    other.forgetWarming();
    m_blocks = std::exchange(other.m_blocks, {});
    m_room = std::exchange(other.m_room, 0);
    m_next = std::exchange(other.m_next, nullptr);
    m_unused = std::exchange(other.m_unused, 0);
    m_free = std::exchange(other.m_free, nullptr);
    m_blockEnd = std::exchange(other.m_blockEnd, nullptr);
    m_ready = std::exchange(other.m_ready, nullptr);
    m_asked = std::exchange(other.m_asked, nullptr);
    m_warmed.store(other.m_warmed.exchange(nullptr, std::memory_order_relaxed), std::memory_order_relaxed);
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
    markUnused(task, sizeof(Spot));
}

void* TaskStore::takeSpot()
{
    if (m_free) {
        markUsed(m_free, sizeof(Spot));
        return std::exchange(m_free, m_free->next);
    }
    if (m_unused == 0)
        takeBlock();
    --m_unused;
    Spot* spot = m_next++;
    prepareUpTo(reinterpret_cast<std::byte*>(m_next));
    markUsed(spot, sizeof(Spot));
    return spot->bytes;
}

// Blocks come straight from the system: a request this large made the allocator first sort the
// small pieces freed since the last one, more of them the longer the list had taken updates.
void TaskStore::takeBlock()
{
    // What the warmer still has of the full block would be taken for nothing.
    forgetWarming();
    const std::size_t bytes = pageAbove(std::clamp(m_room / 4, smallestBlock, largestBlock) * sizeof(Spot));
    void* const memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    watchForLeaks(memory, bytes);
    markUnused(memory, bytes);
    std::unique_ptr<Spot, Unmap> block(static_cast<Spot*>(memory), Unmap{bytes});
    m_blocks.push_back(std::move(block));
    const std::size_t count = bytes / sizeof(Spot);
    m_next = static_cast<Spot*>(memory);
    m_unused = count;
    m_room += count;
    m_blockEnd = static_cast<std::byte*>(memory) + bytes;
    m_ready = m_asked = static_cast<std::byte*>(memory);
    m_warmed.store(m_ready, std::memory_order_relaxed);
}

void TaskStore::prepareUpTo(std::byte* end)
{
    const auto blockLeft = static_cast<std::size_t>(m_blockEnd - end);
    std::byte* const wanted = end + std::min(blockLeft, warmAhead);
    while (m_asked < wanted) {
        std::byte* const next = m_asked + std::min(static_cast<std::size_t>(m_blockEnd - m_asked), warmStep);
        PageWarmer::shared().warm(this, m_asked, next, m_warmed);
        m_asked = next;
    }
    if (end <= m_ready)
        return;
    m_ready = std::max(m_ready, m_warmed.load(std::memory_order_acquire));
    if (end <= m_ready)
        return;
    const std::size_t needed = pageAbove(static_cast<std::size_t>(end - m_ready));
    const std::size_t take = std::min(std::max(needed, catchUpStep), static_cast<std::size_t>(m_blockEnd - m_ready));
    // A system without the call leaves the pages to be taken by faults.
    ::madvise(m_ready, take, MADV_POPULATE_WRITE);
    m_ready += take;
}

void TaskStore::Unmap::operator()(Spot* spots) const noexcept
{
    unwatchForLeaks(spots, bytes);
    markUsed(spots, bytes);
    ::munmap(spots, bytes);
}

void TaskStore::forgetWarming() noexcept
{
    if (!m_blocks.empty())
        PageWarmer::shared().forget(this);
}
