#pragma once
// The repository roots: the folders in the home where people keep their projects, searched for checkouts
// of a task's repository, and the runner's own folder for the checkouts it clones itself.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace repos {

// The configured roots, set from the settings file when the daemon starts and read by every scan and task
// start.
class Roots {
public:
    // Replaces the configured roots; none brings back the defaults, an empty list searches no root.
    void set(std::optional<std::vector<std::string>> roots);
    // The roots in order, a leading "~" expanded; nothing is checked for existence.
    std::vector<std::filesystem::path> paths() const;

private:
    mutable std::mutex m_mutex;
    std::optional<std::vector<std::string>> m_roots;
};
// ~/.local/share/tarvo/repos, expanded.
std::filesystem::path own_folder();

}  // namespace repos
