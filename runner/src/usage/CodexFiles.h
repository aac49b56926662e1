#pragma once
// The codex command line's session files ("rollouts") under year/month/day folders, and the UTC
// timestamps written in them.
#include "usage/Records.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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

// The file's last `limit` bytes as text (invalid UTF-8 replaced), starting at a whole line when the start
// was cut; nothing on any read error.
std::optional<std::string> read_tail(const std::filesystem::path& path, std::size_t limit);
inline constexpr std::size_t kTail = 512 * 1024;

// The rate limits of a session file's newest token-count event of the codex limit (or, when there is
// none, of its newest token-count event of another limit); observedAt 0 when the line has no timestamp.
std::optional<AgentUsage> parse_codex(std::string_view text);
// The reading of the newest of the four newest session files that has one. Blocking.
std::optional<AgentUsage> scan_codex(const std::filesystem::path& sessions);

// Milliseconds since the epoch of RFC 3339 UTC text, "YYYY-MM-DDTHH:MM:SS[.f...]Z"; nothing for other
// text, an impossible date or time, or a time before the epoch. Second 60 (a leap second) is the next
// minute's first.
std::optional<std::uint64_t> parse_utc(std::string_view text);

}  // namespace usage
