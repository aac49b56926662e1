#include "worktree_scripts/Scripts.h"

#include <string_view>

namespace worktree_scripts {

namespace {

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::uint32_t timeout(const Wire::WorktreeScripts& scripts) {
    return scripts.timeoutSecs && *scripts.timeoutSecs > 0 ? *scripts.timeoutSecs : 600;
}

std::vector<CheckLine> check_lines(const Wire::WorktreeScripts& scripts) {
    std::vector<CheckLine> result;
    if (!scripts.checks) return result;
    for (const auto raw : lines_of(*scripts.checks)) {
        const auto line = trim(raw);
        if (line.empty()) continue;
        CheckLine check{{}, std::string(line)};
        const auto close = line.find(']');
        if (line.front() == '[' && close != std::string_view::npos) {
            std::vector<std::string> tags;
            std::string_view inside = line.substr(1, close - 1);
            while (true) {
                const auto comma = inside.find(',');
                const auto tag = trim(inside.substr(0, comma));
                if (!tag.empty()) tags.emplace_back(tag);
                if (comma == std::string_view::npos) break;
                inside.remove_prefix(comma + 1);
            }
            const auto command = trim(line.substr(close + 1));
            if (!tags.empty() && !command.empty()) check = {std::move(tags), std::string(command)};
        }
        result.push_back(std::move(check));
    }
    return result;
}

std::vector<std::string> watched(const Wire::WorktreeScripts& scripts) {
    std::vector<std::string> paths;
    if (scripts.preflightWatch) {
        for (const auto raw : lines_of(*scripts.preflightWatch)) {
            const auto line = trim(raw);
            if (line.empty() || line.front() == '/' || line.front() == '~') continue;
            bool climbs = false;
            std::string_view rest = line;
            while (!climbs) {
                const auto end = rest.find_first_of("/\\");
                if (rest.substr(0, end) == "..") climbs = true;
                if (end == std::string_view::npos) break;
                rest.remove_prefix(end + 1);
            }
            if (!climbs) paths.emplace_back(line);
        }
    }
    if (paths.empty())
        paths = {".ruby-version", ".tool-versions", ".node-version", ".nvmrc", ".python-version", "Brewfile",
                 "mise.toml"};
    return paths;
}

}  // namespace worktree_scripts
