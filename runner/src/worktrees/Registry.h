#pragma once
// What the worktree module keeps for the life of the daemon, owned by its services: the repositories whose
// worktrees are reported, the reporter's wake-up and its flag that forces the next report out, and the
// locks that keep two creations of one worktree apart.
#include "runtime/Wake.h"

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace worktrees {

// Main checkouts, in path order compared component by component. The lock is held for one step, never
// across a wait.
class Repos {
public:
    void add(const std::filesystem::path& root);
    // Adds the folders, forgets every entry that is no longer a folder, and gives what is left.
    std::set<std::filesystem::path> refresh(const std::vector<std::filesystem::path>& found);
    std::set<std::filesystem::path> roots() const;

private:
    mutable std::mutex m_mutex;
    std::set<std::filesystem::path> m_roots;
};

// One holder at a time per folder; the others wait their turn without blocking a thread.
class FolderLocks {
    using Slot = boost::asio::experimental::concurrent_channel<void(boost::system::error_code)>;

public:
    // Released when the guard goes.
    class Guard {
    public:
        Guard(FolderLocks& locks, std::filesystem::path folder, std::shared_ptr<Slot> slot)
            : m_locks(&locks), m_folder(std::move(folder)), m_slot(std::move(slot)) {}
        Guard(Guard&& other) noexcept = default;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&&) = delete;
        ~Guard();

    private:
        FolderLocks* m_locks;
        std::filesystem::path m_folder;
        std::shared_ptr<Slot> m_slot;
    };

    boost::asio::awaitable<Guard> lock(std::filesystem::path folder);

private:
    void release(const std::filesystem::path& folder, std::shared_ptr<Slot> slot);

    std::mutex m_mutex;
    std::map<std::filesystem::path, std::shared_ptr<Slot>> m_slots;
};

class Registry {
public:
    explicit Registry(boost::asio::any_io_executor executor) : poke(std::move(executor)) {}

    // Sends the next report even when nothing changed, and sends it now.
    void force_report() {
        force.store(true, std::memory_order_release);
        poke.raise();
    }

    Repos repos;
    // Ends the reporter's wait early; a raise while it scans is kept for its next wait.
    runtime::Wake poke;
    // Taken and cleared by every round of the reporter.
    std::atomic<bool> force{false};
    // Creations of one worktree folder, one after the other.
    FolderLocks creating;
    // One look for the programs in a folder at a time in the whole runner (each reads every process's working
    // folder, and would otherwise take up the blocking pool): held under the empty path.
    FolderLocks process_scans;
    // Removals on request, one at a time in the whole runner: held under the empty path.
    FolderLocks removing;
};

}  // namespace worktrees
