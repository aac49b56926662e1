#include "FeedTesting.h"

#include <TarvoKit/Client/PageWarmer.h>
#include <TarvoKit/Client/TaskStore.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

const std::size_t pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

// Fresh memory of the system's, none of it taken yet.
class Mapping {
public:
    explicit Mapping(std::size_t bytes)
        : m_bytes(bytes),
          m_memory(static_cast<std::byte*>(::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {
    }
    ~Mapping() { ::munmap(m_memory, m_bytes); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    std::byte* at(std::size_t offset) const { return m_memory + offset; }

private:
    std::size_t m_bytes;
    std::byte* m_memory;
};

// How many of the pages of [begin, begin + bytes) the process holds; `begin` on a page's edge.
std::size_t residentPages(const std::byte* begin, std::size_t bytes)
{
    std::vector<unsigned char> pages((bytes + pageSize - 1) / pageSize);
    if (::mincore(const_cast<std::byte*>(begin), bytes, pages.data()) != 0)
        return 0;
    std::size_t held = 0;
    for (const unsigned char page : pages)
        held += page & 1;
    return held;
}

bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Waits until the warmer has warmed everything asked of it before: it warms in order.
void waitForWarmer()
{
    const Mapping mapping(pageSize);
    std::atomic<std::byte*> warmed = nullptr;
    const int owner = 0;
    PageWarmer::shared().warm(&owner, mapping.at(0), mapping.at(pageSize), warmed);
    ASSERT_TRUE(eventually([&] { return warmed.load() == mapping.at(pageSize); }));
}

TEST(PageWarmer, TakesThePagesOfTheRangeAskedForAndNoOthers)
{
    const std::size_t pages = 64;
    const Mapping mapping(pages * pageSize);
    std::atomic<std::byte*> warmed = nullptr;
    const int owner = 0;
    PageWarmer::shared().warm(&owner, mapping.at(8 * pageSize), mapping.at(40 * pageSize), warmed);
    ASSERT_TRUE(eventually([&] { return warmed.load() == mapping.at(40 * pageSize); }));
    EXPECT_EQ(residentPages(mapping.at(0), 8 * pageSize), 0U);
    EXPECT_EQ(residentPages(mapping.at(8 * pageSize), 32 * pageSize), 32U);
    EXPECT_EQ(residentPages(mapping.at(40 * pageSize), 24 * pageSize), 0U);
}

// Once forgotten, an owner's ranges are left alone: none is being warmed as forget returns, and
// none of those still waiting is warmed after.
TEST(PageWarmer, LeavesAForgottenOwnersMemoryAlone)
{
    const std::size_t rangePages = 256;
    const std::size_t ranges = 64;
    const Mapping mapping(ranges * rangePages * pageSize);
    std::atomic<std::byte*> warmed = nullptr;
    const int owner = 0;
    for (std::size_t i = 0; i < ranges; ++i)
        PageWarmer::shared().warm(&owner, mapping.at(i * rangePages * pageSize), mapping.at((i + 1) * rangePages * pageSize), warmed);
    PageWarmer::shared().forget(&owner);
    const std::byte* const warmedAtForget = warmed.load();
    const std::size_t residentAtForget = residentPages(mapping.at(0), ranges * rangePages * pageSize);

    waitForWarmer();
    EXPECT_EQ(warmed.load(), warmedAtForget);
    EXPECT_EQ(residentPages(mapping.at(0), ranges * rangePages * pageSize), residentAtForget);
}

TEST(PageWarmer, ForgettingAnOwnerKeepsTheOthersRanges)
{
    const Mapping mapping(32 * pageSize);
    std::atomic<std::byte*> forgottenWarmed = nullptr;
    std::atomic<std::byte*> keptWarmed = nullptr;
    const int forgotten = 0;
    const int kept = 0;
    PageWarmer::shared().warm(&forgotten, mapping.at(0), mapping.at(16 * pageSize), forgottenWarmed);
    PageWarmer::shared().warm(&kept, mapping.at(16 * pageSize), mapping.at(32 * pageSize), keptWarmed);
    PageWarmer::shared().forget(&forgotten);
    ASSERT_TRUE(eventually([&] { return keptWarmed.load() == mapping.at(32 * pageSize); }));
    EXPECT_EQ(residentPages(mapping.at(16 * pageSize), 16 * pageSize), 16U);
}

Wire::Task numbered(std::size_t n)
{
    return task("task-" + std::to_string(n), "a title long enough to live outside the string itself " + std::to_string(n));
}

// Enough tasks for blocks of every size, the largest ones several times.
constexpr std::size_t manyTasks = 6000;

TEST(TaskStore, TasksKeepTheirValuesAndAddressesAcrossBlocks)
{
    TaskStore store;
    std::vector<Wire::Task*> made;
    for (std::size_t n = 0; n < manyTasks; ++n)
        made.push_back(store.make(numbered(n)));
    for (std::size_t n = 0; n < manyTasks; ++n) {
        ASSERT_EQ(made[n]->id, "task-" + std::to_string(n));
        ASSERT_EQ(made[n]->title, numbered(n).title);
    }
    for (Wire::Task* task : made)
        store.destroy(task);
}

TEST(TaskStore, ASpotFreedIsTakenAgainBeforeNewOnes)
{
    TaskStore store;
    std::vector<Wire::Task*> made;
    for (std::size_t n = 0; n < 100; ++n)
        made.push_back(store.make(numbered(n)));
    Wire::Task* const freed = made[40];
    store.destroy(freed);
    made[40] = store.make(numbered(1000));
    EXPECT_EQ(made[40], freed);
    EXPECT_EQ(made[40]->id, "task-1000");
    for (Wire::Task* task : made)
        store.destroy(task);
}

TEST(TaskStore, AMovedStoreHoldsTheTasksAndTheOneMovedFromMakesNewOnes)
{
    TaskStore first;
    std::vector<Wire::Task*> made;
    for (std::size_t n = 0; n < manyTasks; ++n)
        made.push_back(first.make(numbered(n)));
    TaskStore second(std::move(first));
    Wire::Task* const again = first.make(numbered(manyTasks));
    EXPECT_EQ(again->id, "task-" + std::to_string(manyTasks));
    first.destroy(again);

    TaskStore third;
    third.destroy(third.make(numbered(0)));
    third = std::move(second);
    for (std::size_t n = 0; n < manyTasks; ++n)
        ASSERT_EQ(made[n]->id, "task-" + std::to_string(n));
    for (Wire::Task* task : made)
        third.destroy(task);
}

#if defined(__SANITIZE_ADDRESS__)
#define TASK_STORE_TESTS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TASK_STORE_TESTS_SANITIZED 1
#endif
#endif

#ifdef TASK_STORE_TESTS_SANITIZED
// A byte of a task's spot, read as a careless caller would: the sanitizer, not the value, is the point.
std::byte readAt(const Wire::Task* task, std::size_t offset)
{
    return reinterpret_cast<const volatile std::byte*>(task)[offset];
}
#endif

// The store's blocks come from the system, outside the sanitized allocator: it still hears which of
// their bytes hold no task, so a read past a task, of a destroyed one or of a store that is gone is
// reported as a read of freed memory from the allocator is.
TEST(TaskStore, TheSanitizerReportsAReadOfMemoryNoTaskHolds)
{
#ifndef TASK_STORE_TESTS_SANITIZED
    GTEST_SKIP() << "only the sanitized build watches the store's memory";
#else
    // The warmer's thread runs: the reading child starts afresh rather than from a fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Row {
        const char* name;
        std::function<void()> read;
        const char* report;
    };
    const Row rows[] = {
        {"past the block's last task", [] {
             TaskStore store;
             Wire::Task* const task = store.make(numbered(0));
             static_cast<void>(readAt(task, sizeof(Wire::Task)));
         }, "use-after-poison"},
        {"a destroyed task", [] {
             TaskStore store;
             store.destroy(store.make(numbered(0)));
             Wire::Task* const kept = store.make(numbered(1));
             Wire::Task* const gone = store.make(numbered(2));
             store.destroy(gone);
             static_cast<void>(kept);
             static_cast<void>(readAt(gone, sizeof(Wire::Task) / 2));
         }, "use-after-poison"},
        {"a task of a store that is gone", [] {
             Wire::Task* task = nullptr;
             {
                 TaskStore store;
                 task = store.make(numbered(0));
                 store.destroy(task);
             }
             static_cast<void>(readAt(task, 0));
         }, "AddressSanitizer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DEATH(row.read(), row.report);
    }
    // What a task holds reads as ever.
    TaskStore store;
    Wire::Task* const task = store.make(numbered(7));
    EXPECT_EQ(task->id, "task-7");
    store.destroy(task);
    Wire::Task* const again = store.make(numbered(8));
    EXPECT_EQ(again, task);
    EXPECT_EQ(again->id, "task-8");
    store.destroy(again);
#endif
}

// The pages past the last task are taken ahead of the tasks to come, further than the store takes
// them itself when the warmer is behind.
TEST(TaskStore, ThePagesAfterTheLastTaskAreTakenAheadOfIt)
{
    TaskStore store;
    std::vector<Wire::Task*> made;
    // Into a block of a thousand tasks or so, past the small ones: a task not right after the one
    // before starts a block.
    const auto startsBlock = [&] { return made.size() > 1 && made.back() != made[made.size() - 2] + 1; };
    while (made.size() < 4000 || !startsBlock())
        made.push_back(store.make(numbered(made.size())));
    for (int n = 0; n < 10; ++n)
        made.push_back(store.make(numbered(made.size())));
    const auto afterLast = reinterpret_cast<std::uintptr_t>(made.back() + 1);
    const auto* const nextPage = reinterpret_cast<const std::byte*>((afterLast + pageSize - 1) / pageSize * pageSize);
    const std::size_t ahead = 128 * 1024;
    EXPECT_TRUE(eventually([&] { return residentPages(nextPage, ahead) == ahead / pageSize; }));
    for (Wire::Task* task : made)
        store.destroy(task);
}

} // namespace
