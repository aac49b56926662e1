#pragma once
// Removing worktrees: a task's worktree and branch when the factory is done with the task, and any extra
// worktree a person asks to remove. Nothing of value goes: a folder that is not a linked worktree inside
// its repository's worktree folder, one a session still uses, uncommitted changes and commits that are
// nowhere else are refused, each with a sentence that says why.
#include "base/Errors.h"
#include "protocol/Inbound.h"
#include "worktrees/Names.h"
#include "worktrees/Needs.h"
#include "worktrees/Registry.h"
#include "worktrees/TakeAway.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sessions {
class Sessions;
}

namespace worktrees {

inline constexpr std::chrono::seconds SESSION_END_LIMIT{10};
inline constexpr std::chrono::milliseconds SESSION_END_POLL{200};

// The repository a task's removal took place in: its main checkout, and that checkout as git lists it.
struct TaskRepository {
    std::filesystem::path root;
    Listed main;
};

struct Removal {
    std::string summary;
    // The deletion of the folder's content, going on after the answer.
    std::optional<Deletion> background;
    bool branch_deleted = false;
    // After a task's removal: where its branch may still be on origin.
    std::optional<TaskRepository> repository;
};

// A task's removal as the factory asks for it; folders may start with "~".
struct TaskRemoval {
    std::vector<std::string> sessions;  // the live sessions' working folders
    std::string cwd;
    std::string repo_dir;
    std::string branch;
    std::vector<std::string> heads;  // the commits the task's pull request has pointed at
    bool merged = false;
};

// The task's worktree taken away, its local branch deleted when its commits are in the pull request (or,
// merged, on a remote or in the default branch) and origin's tracking reference dropped. The summary tells
// each step. The branch on origin is the task work's to delete: only it holds the credentials for origin.
boost::asio::awaitable<errors::Result<Removal>> remove_task(Registry& registry, TaskRemoval request);
// "dropped origin/<branch>" when origin's remote-tracking reference was there and is gone; never fails.
boost::asio::awaitable<std::optional<std::string>> drop_tracking_ref(std::filesystem::path root, std::string branch);

// A worktree removed on request, one removal at a time. With `force` a merged worktree goes even with
// changes, its sessions ended and its programs stopped.
boost::asio::awaitable<errors::Result<Removal>> remove_checked(Registry& registry, std::string path,
                                                               const sessions::Sessions& sessions, bool force);
// Whether a known repository still lists a worktree at the (missing) folder.
boost::asio::awaitable<bool> still_listed(const Registry& registry, std::filesystem::path folder);
// The main checkout of a worktree that lost its ".git", found from the worktree folder's layout.
boost::asio::awaitable<std::optional<std::filesystem::path>> layout_root(std::filesystem::path folder);

// Whether `inner` is `outer` or lies inside it, whole path components compared.
bool at_or_below(const std::filesystem::path& inner, const std::filesystem::path& outer);

// Answers "worktree.remove": "worktree.removed" when the request named a session, "worktree.error" on failure.
boost::asio::awaitable<void> run_remove(Needs shared, const protocol::inbound::WorktreeRemove& request);

}  // namespace worktrees
