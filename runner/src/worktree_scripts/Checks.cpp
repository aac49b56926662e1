#include "worktree_scripts/Checks.h"

#include "base/Text.h"

#include <algorithm>

namespace worktree_scripts {

namespace {

std::vector<std::string> tags_between(std::string_view inside) {
    std::vector<std::string> tags;
    while (true) {
        const auto comma = inside.find(',');
        const auto tag = text::trim(inside.substr(0, comma));
        if (!tag.empty()) tags.emplace_back(tag);
        if (comma == std::string_view::npos) return tags;
        inside.remove_prefix(comma + 1);
    }
}

}  // namespace

std::vector<std::string> check_commands(std::string_view text) {
    std::vector<std::string> commands;
    for (const auto raw : text::lines(text)) {
        const auto line = text::trim(raw);
        if (!line.empty()) commands.emplace_back(line);
    }
    return commands;
}

CheckLine tagged(std::string_view line) {
    line = text::trim(line);
    const auto close = line.find(']');
    if (line.empty() || line.front() != '[' || close == std::string_view::npos) return {{}, std::string(line)};
    auto tags = tags_between(line.substr(1, close - 1));
    const auto command = text::trim(line.substr(close + 1));
    if (tags.empty() || command.empty()) return {{}, std::string(line)};
    return {std::move(tags), std::string(command)};
}

std::vector<CheckLine> check_lines(const Wire::WorktreeScripts& scripts) {
    std::vector<CheckLine> lines;
    for (const auto& command : check_commands(scripts.checks.value_or(""))) lines.push_back(tagged(command));
    return lines;
}

std::optional<Wire::NotRunCheck> requirement_skip(std::string_view line, const std::vector<std::string>& machine_tags) {
    auto check = tagged(line);
    std::vector<std::string> missing;
    for (auto& tag : check.tags)
        if (std::find(machine_tags.begin(), machine_tags.end(), tag) == machine_tags.end()) missing.push_back(tag);
    if (missing.empty()) return std::nullopt;
    std::string reason = "needs ";
    reason += text::join(missing, ", ");
    return Wire::NotRunCheck{std::move(check.command), std::move(reason), Wire::NotRunKind::requirement};
}

std::vector<Wire::NotRunCheck> not_reached(const std::vector<std::string>& lines, bool timed_out) {
    std::vector<Wire::NotRunCheck> skipped;
    for (const auto& line : lines)
        skipped.push_back({tagged(line).command, timed_out ? "timed out budget" : "skipped after an earlier failure",
                           timed_out ? Wire::NotRunKind::timedOut : Wire::NotRunKind::afterFailure});
    return skipped;
}

}  // namespace worktree_scripts
