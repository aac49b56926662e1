#pragma once
// The codex command line's session files ("rollouts") under year/month/day folders, and the UTC
// timestamps written in them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace usage {

struct Rollout {
    std::filesystem::path path;
    std::uint64_t modified = 0;  // ms since the epoch
};

// "sessions" inside $CODEX_HOME when it is set and not empty, else ".codex/sessions" inside $HOME
// (relative when HOME is unset). Reads the environment on every call.
std::filesystem::path codex_sessions_dir();

// The rollout files of the seven newest day folders (by name), newest modification first; files with
// equal times keep folder order. Unreadable folders and entries are skipped.
std::vector<Rollout> rollouts(const std::filesystem::path& sessions);
// The leading run of `rollouts` modified at or after `since` (ms).
std::vector<Rollout> newest_rollouts_since(const std::filesystem::path& sessions, std::uint64_t since);

// Milliseconds since the epoch of "YYYY-MM-DDTHH:MM:SS[.fff...]Z"; nothing for other text or a time
// before the epoch. Days past a month's end run on into the next month, and second 60 into the next minute.
std::optional<std::uint64_t> parse_utc(std::string_view text);

}  // namespace usage
