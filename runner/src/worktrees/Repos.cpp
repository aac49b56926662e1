#include "worktrees/Repos.h"

namespace worktrees {

Repos REPOS;

void Repos::add(const std::filesystem::path& root) {
    std::lock_guard lock(m_mutex);
    m_roots.insert(root);
}

std::set<std::filesystem::path> Repos::roots() const {
    std::lock_guard lock(m_mutex);
    return m_roots;
}

}  // namespace worktrees
