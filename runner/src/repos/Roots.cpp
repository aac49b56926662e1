#include "repos/Roots.h"

#include "sessions/Sessions.h"

#include <mutex>

namespace repos {

namespace {

std::vector<std::string> default_roots() { return {"~/Projects", "~/code", "~/src", "~/dev"}; }

}  // namespace

void Roots::set(std::optional<std::vector<std::string>> roots) {
    const std::lock_guard lock(m_mutex);
    m_roots = std::move(roots);
}

std::vector<std::filesystem::path> Roots::paths() const {
    std::vector<std::string> texts;
    {
        const std::lock_guard lock(m_mutex);
        texts = m_roots.value_or(default_roots());
    }
    std::vector<std::filesystem::path> paths;
    for (const auto& text : texts) paths.push_back(sessions::expand_home(text));
    return paths;
}

std::filesystem::path own_folder() { return sessions::expand_home("~/.local/share/tarvo/repos"); }

}  // namespace repos
