#pragma once
// The repositories whose worktrees the runner reports: every main checkout a worktree was asked for in,
// kept for the life of the process. Shared by every task; the lock is held for one step, never across a wait.
#include <filesystem>
#include <mutex>
#include <set>

namespace worktrees {

class Repos {
public:
    void add(const std::filesystem::path& root);
    std::set<std::filesystem::path> roots() const;

private:
    mutable std::mutex m_mutex;
    std::set<std::filesystem::path> m_roots;
};

extern Repos REPOS;

}  // namespace worktrees
