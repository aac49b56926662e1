// Work on one path takes turns; work on different paths does not wait.
#include "runtime/PathLocks.h"

#include "Support.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <optional>

namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;

class PathLocksTest : public runner_test::TempHome {
protected:
    // Starts work that takes `folder` and keeps its turn in `held` until the test lets go of it.
    void start(fs::path folder, std::optional<runtime::PathLocks::Turn>& held, asio::cancellation_signal* stop = nullptr) {
        auto job = [](runtime::PathLocks& locks, fs::path folder,
                      std::optional<runtime::PathLocks::Turn>& held) -> asio::awaitable<void> {
            held.emplace(co_await locks.take(std::move(folder)));
        };
        if (stop)
            asio::co_spawn(io, job(locks, std::move(folder), held), asio::bind_cancellation_slot(stop->slot(), asio::detached));
        else
            asio::co_spawn(io, job(locks, std::move(folder), held), asio::detached);
        settle();
    }

    // Runs every handler that is ready; what still waits stays waiting.
    void settle() {
        io.restart();
        io.poll();
    }

    asio::io_context io;
    runtime::PathLocks locks{io.get_executor()};
};

TEST_F(PathLocksTest, TheSecondOnAPathWaitsForTheFirstAndTheThirdForTheSecond) {
    const auto folder = root / "wt";
    fs::create_directories(folder);
    std::optional<runtime::PathLocks::Turn> first, second, third;
    start(folder, first);
    start(folder, second);
    start(folder, third);
    ASSERT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    EXPECT_EQ(locks.queued(folder), 3U);
    EXPECT_EQ(locks.queued(folder / "."), 3U);
    EXPECT_EQ(locks.queued(root), 0U);

    first.reset();
    settle();
    ASSERT_TRUE(second);
    EXPECT_FALSE(third);

    second.reset();
    settle();
    ASSERT_TRUE(third);
    third.reset();
    EXPECT_EQ(locks.busy(), 0U);
}

TEST_F(PathLocksTest, SpellingsOfOneFolderAreOnePath) {
    const auto folder = root / "repo" / "wt";
    fs::create_directories(folder);
    fs::create_directory_symlink(folder, root / "link");
    struct Row {
        const char* name;
        fs::path other;
        bool waits;
    };
    const Row rows[] = {
        {"the same path", folder, true},
        {"a trailing dot", folder / ".", true},
        {"a climb back in", root / "repo" / ".." / "repo" / "wt", true},
        {"a link to it", root / "link", true},
        {"a sibling", root / "repo" / "other", false},
        {"the parent", root / "repo", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<runtime::PathLocks::Turn> first, second;
        start(folder, first);
        start(row.other, second);
        ASSERT_TRUE(first);
        EXPECT_EQ(!second, row.waits);
        first.reset();
        settle();
        EXPECT_TRUE(second);
        second.reset();
        EXPECT_EQ(locks.busy(), 0U);
    }
}

TEST_F(PathLocksTest, ACancelledWaitHoldsNothingAndKeepsNoOneWaiting) {
    const auto folder = root / "wt";
    fs::create_directories(folder);
    std::optional<runtime::PathLocks::Turn> first, cancelled, last;
    asio::cancellation_signal stop;
    start(folder, first);
    start(folder, cancelled, &stop);
    stop.emit(asio::cancellation_type::all);
    settle();
    EXPECT_FALSE(cancelled);

    start(folder, last);
    EXPECT_FALSE(last);
    first.reset();
    settle();
    EXPECT_FALSE(cancelled);
    ASSERT_TRUE(last);
    last.reset();
    EXPECT_EQ(locks.busy(), 0U);
}

}  // namespace
