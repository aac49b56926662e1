#include "tmux/TaskTag.h"

#include "base/Text.h"

namespace tmux {

std::optional<TaskTag> TaskTag::parse(std::string_view text) {
    const auto trimmed = text::trim(text);
    const auto blank = trimmed.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const auto task = trimmed.substr(0, blank);
    const auto branch = trimmed.substr(blank + 1);
    if (task.empty() || branch.empty() || branch.find(' ') != std::string_view::npos) return std::nullopt;
    return TaskTag{std::string(task), std::string(branch)};
}

}  // namespace tmux
