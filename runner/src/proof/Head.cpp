#include "proof/Head.h"

#include "base/Process.h"
#include "base/Text.h"

#include <algorithm>
#include <cctype>

namespace proof {

namespace {

constexpr std::size_t kShortestCommit = 7;

bool is_commit_id(std::string_view text) {
    return text.size() >= kShortestCommit &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

std::optional<std::string> head(const std::filesystem::path& worktree) {
    const auto ran = process::capture({"env", "GIT_OPTIONAL_LOCKS=0", "git", "-C", worktree.string(), "rev-parse", "HEAD"});
    if (!ran || ran->status != 0) return std::nullopt;
    const std::string_view commit = text::trim(ran->out);
    if (!is_commit_id(commit)) return std::nullopt;
    return std::string(commit);
}

}  // namespace proof
