#pragma once
// Folder trust for Claude Code: a task session has nobody at the keyboard to answer Claude Code's question
// whether a new folder is trusted, so the task's worktree is marked trusted in Claude Code's own
// configuration first, and a question that shows anyway is reported as the session waiting for a person.
// The runner never types the answer itself.
#include <TarvoKit/Wire/Strict/Uuid.h>

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sessions {
class Sessions;
}

namespace trust {

// The attention text of a session whose screen shows the question.
inline constexpr std::string_view kAsking = "Claude Code is asking whether to trust this folder";

// .claude.json in CLAUDE_CONFIG_DIR, else in HOME; none without either.
std::optional<std::filesystem::path> claude_config_path();

// The key Claude Code files a folder under: the path with every link resolved, without trailing "/".
std::string folder_key(const std::filesystem::path& folder);

// Marks `folder` trusted in Claude Code's configuration, when that file exists. The file is rewritten
// atomically (mode 0600) and only when the mark is missing; every other value in it is kept. A file that is
// no JSON object, or whose projects are no object, is left untouched with a warning. Never fails.
void trust_worktree(const std::filesystem::path& folder);

// Whether a screen shows Claude Code's folder-trust question.
bool is_trust_prompt(std::string_view screen);

// How a watch looks at a new session's screen.
struct Looks {
    std::chrono::milliseconds pause = std::chrono::seconds(3);
    unsigned count = 40;
};

// Looks at a new claude task session's screen until the question shows (then reports the session waiting,
// once), the screen can no longer be captured, or the looks run out.
boost::asio::awaitable<void> watch(sessions::Sessions sessions, wire::Uuid session, Looks looks = {});

}  // namespace trust
