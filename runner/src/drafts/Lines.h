#pragma once
// What a draft shows while its agent works and how its agent is asked: the progress lines read from the
// agent's JSON event stream, and the agent's arguments.
#include <TarvoKit/Wire/Enums.h>

#include <boost/json/value.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drafts {

inline constexpr std::size_t kLongestLine = 600;
inline constexpr std::size_t kLongestCommand = 80;

using Line = std::pair<Wire::DraftLineKind, std::string>;

// Trimmed, and cut to 600 characters with "…" when longer.
std::string trim(std::string_view text);
// The progress lines of one event of claude's or codex's stream, in order.
std::vector<Line> progress(const boost::json::value& event, const std::filesystem::path& work);

// The agent's own arguments: read-only, the prompt after "--" so it is never read as an option.
// Nothing for an agent drafts can't run.
std::optional<std::vector<std::string>> args(std::string_view agent, const std::string& prompt, bool has_code,
                                             const std::filesystem::path& answer_file);
// `argv` run by bubblewrap, with each existing place of `hidden` (as it really is on the disk) replaced for
// the agent and everything it starts: a folder by an empty one, a file by one that can't be read; the rest
// of the machine stays as it was. Neither agent's own limits keep its commands or its reads off the whole
// disk, so this is what keeps the machine's credential stores and the runner's settings out of every draft.
std::vector<std::string> walled(const std::vector<std::string>& argv, const std::vector<std::filesystem::path>& hidden);
// "draft-" and up to 8 letters and digits of the id.
std::string worktree_name(std::string_view id);

}  // namespace drafts
