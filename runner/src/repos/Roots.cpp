#include "repos/Roots.h"

#include "sessions/Sessions.h"

#include <mutex>

namespace repos {

namespace {

// Set once from the settings file when the daemon starts; read by every scan and task start.
struct Configured {
    std::mutex mutex;
    std::optional<std::vector<std::string>> roots;
};

Configured& configured() {
    static Configured state;
    return state;
}

std::vector<std::string> default_roots() { return {"~/Projects", "~/code", "~/src", "~/dev"}; }

}  // namespace

void set_roots(std::optional<std::vector<std::string>> roots) {
    auto& state = configured();
    const std::lock_guard lock(state.mutex);
    state.roots = std::move(roots);
}

std::vector<std::filesystem::path> roots() {
    std::vector<std::string> texts;
    {
        auto& state = configured();
        const std::lock_guard lock(state.mutex);
        texts = state.roots.value_or(default_roots());
    }
    std::vector<std::filesystem::path> paths;
    for (const auto& text : texts) paths.push_back(sessions::expand_home(text));
    return paths;
}

std::filesystem::path own_folder() { return sessions::expand_home("~/.local/share/tarvo/repos"); }

}  // namespace repos
