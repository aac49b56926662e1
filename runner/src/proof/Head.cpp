#include "proof/Head.h"

#include "base/Process.h"
#include "base/Text.h"

namespace proof {

std::optional<std::string> head(const std::filesystem::path& worktree) {
    const auto ran = process::capture({"env", "GIT_OPTIONAL_LOCKS=0", "git", "-C", worktree.string(), "rev-parse", "HEAD"});
    if (!ran || ran->status != 0) return std::nullopt;
    const std::string_view commit = text::trim(ran->out);
    if (commit.empty()) return std::nullopt;
    return std::string(commit);
}

}  // namespace proof
