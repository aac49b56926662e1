#pragma once
// Which codex session file belongs to an agent session.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace costs {

// The rollout under `sessions` that a codex session started at `started` (ms) in `cwd` writes: of the
// files modified since a minute before the start whose first line is a "session_meta" record stamped no
// earlier than that minute and naming the same folder, the earliest stamped (ties by path). `cwd` must
// already have any leading "~" expanded. Blocking.
std::optional<std::filesystem::path> find_rollout(const std::filesystem::path& sessions,
                                                  const std::filesystem::path& cwd, std::uint64_t started);

}  // namespace costs
