#include "tasks/Places.h"

#include "base/Text.h"
#include "repos/Roots.h"
#include "sessions/Sessions.h"
#include "worktrees/Names.h"

#include <cstdlib>
#include <fmt/format.h>

namespace fs = std::filesystem;

namespace tasks {

namespace {

constexpr std::string_view TASK_BRANCH_PREFIX = "agent/";

bool names_a_branch(std::string_view base) {
    return !base.empty() && !base.starts_with('-') && !text::trim(base).empty();
}

}  // namespace

std::optional<std::string> fetch_template() {
    const char* value = std::getenv("TARVO_TASK_FETCH_URL");
    if (!value || !text::is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

Places Places::here(const repos::Roots& roots) {
    return Places{roots.paths(), repos::own_folder(), fetch_template()};
}

errors::Result<fs::path> task_dir(std::string_view cwd, std::string_view branch, const std::optional<std::string>& base) {
    if (!branch.starts_with(TASK_BRANCH_PREFIX)) return errors::Error(fmt::format("`{}` isn't a task branch.", branch));
    if (auto named = worktrees::valid_name(branch.substr(TASK_BRANCH_PREFIX.size())); !named) return named.error();
    if (base && !names_a_branch(*base)) return errors::Error(fmt::format("`{}` isn't a branch.", *base));
    const fs::path dir = sessions::expand_home(cwd);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return errors::Error(fmt::format("The task's worktree {} is gone.", cwd));
    return dir;
}

}  // namespace tasks
