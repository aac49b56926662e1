#include "drafts/Lines.h"

#include "base/Text.h"
#include "fs_browse/FsBrowse.h"
#include "usage/Json.h"

#include <algorithm>
#include <fmt/format.h>

namespace drafts {

namespace json = usage::json;

namespace {

// Claude may read only inside what it was given: never the SSH keys or the runner's own settings.
constexpr std::string_view kDenied =
    "Read(~/.ssh/**),Grep(~/.ssh/**),Glob(~/.ssh/**),"
    "Read(~/.config/tarvo/**),Grep(~/.config/tarvo/**),Glob(~/.config/tarvo/**)";

std::optional<std::string> string_member(const boost::json::value& value, std::string_view key) {
    const auto* found = json::member(value, key);
    if (found == nullptr || !found->is_string()) return std::nullopt;
    return std::string(found->get_string());
}

std::optional<Line> text_line(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto trimmed = trim(*text);
    if (trimmed.empty()) return std::nullopt;
    return Line{Wire::DraftLineKind::text, std::move(trimmed)};
}

std::string relative_to(const std::string& path, const std::filesystem::path& work) {
    const std::string root = text::valid_utf8(work.native());
    if (root.empty() || !path.starts_with(root)) return path;
    std::size_t cut = root.size();
    while (cut < path.size() && path[cut] == '/') ++cut;
    return path.substr(cut);
}

std::optional<Line> tool_line(const boost::json::value& use, const std::filesystem::path& work) {
    const auto name = string_member(use, "name");
    if (!name) return std::nullopt;
    const boost::json::value input = json::member(use, "input") != nullptr ? *json::member(use, "input") : boost::json::value();
    const auto needs = [&input](std::string_view key) { return string_member(input, key); };
    std::string text;
    if (*name == "Read") {
        const auto path = needs("file_path");
        if (!path) return std::nullopt;
        text = fmt::format("Reading {}", relative_to(*path, work));
    } else if (*name == "Grep") {
        const auto pattern = needs("pattern");
        if (!pattern) return std::nullopt;
        text = fmt::format("Searching for \u201c{}\u201d", *pattern);
    } else if (*name == "Glob") {
        const auto pattern = needs("pattern");
        if (!pattern) return std::nullopt;
        text = fmt::format("Looking for {}", *pattern);
    } else {
        text = fmt::format("Using {}", *name);
    }
    return Line{Wire::DraftLineKind::tool, std::move(text)};
}

std::vector<Line> claude_lines(const boost::json::value& event, const std::filesystem::path& work) {
    std::vector<Line> lines;
    const auto* content = json::at(event, "/message/content");
    if (content == nullptr || !content->is_array()) return lines;
    for (const auto& element : content->get_array()) {
        const auto type = string_member(element, "type");
        std::optional<Line> line;
        if (type == "text") line = text_line(string_member(element, "text"));
        if (type == "thinking") line = text_line(string_member(element, "thinking"));
        if (type == "tool_use") line = tool_line(element, work);
        if (line) lines.push_back(std::move(*line));
    }
    return lines;
}

std::vector<Line> codex_lines(const boost::json::value& event) {
    const auto* item = json::member(event, "item");
    if (item == nullptr || !item->is_object()) item = json::member(event, "msg");
    if (item == nullptr) return {};
    const auto kind = string_member(*item, "type");
    const bool said = kind == "reasoning" || kind == "agent_reasoning" || kind == "agent_message";
    if (said && string_member(event, "type") != "item.started") {
        auto text = string_member(*item, "text");
        if (!text) text = string_member(*item, "message");
        if (auto line = text_line(text)) return {std::move(*line)};
        return {};
    }
    if (const auto command = string_member(*item, "command"))
        return {Line{Wire::DraftLineKind::tool, fmt::format("Running `{}`", json::first_chars(*command, kLongestCommand))}};
    return {};
}

}  // namespace

std::string trim(std::string_view text) {
    const auto trimmed = text::trim(text);
    const std::string cut = json::first_chars(trimmed, kLongestLine);
    if (cut.size() == trimmed.size()) return cut;
    return std::string(text::trim_end(cut)) + "\u2026";
}

std::vector<Line> progress(const boost::json::value& event, const std::filesystem::path& work) {
    if (string_member(event, "type") == "assistant") return claude_lines(event, work);
    return codex_lines(event);
}

std::optional<std::vector<std::string>> args(std::string_view agent, const std::string& prompt, bool has_code,
                                             const std::filesystem::path& answer_file) {
    if (agent == "claude")
        return std::vector<std::string>{"-p", "--output-format", "stream-json", "--verbose", "--no-session-persistence",
                                        "--strict-mcp-config", "--tools", has_code ? "Read,Grep,Glob" : "",
                                        "--disallowedTools", std::string(kDenied), "--", prompt};
    if (agent == "codex")
        return std::vector<std::string>{"exec", "--sandbox", "read-only", "--skip-git-repo-check", "--ephemeral", "--json",
                                        "-o", text::valid_utf8(answer_file.native()), "--", prompt};
    return std::nullopt;
}

std::vector<std::string> walled(const std::vector<std::string>& argv, const std::vector<std::filesystem::path>& hidden) {
    // /dev again with its devices: the bind of / leaves them unusable, and /dev/null above all is needed.
    std::vector<std::string> walled{"bwrap", "--die-with-parent", "--bind", "/", "/", "--dev-bind", "/dev", "/dev"};
    std::vector<std::filesystem::path> covered;
    for (const auto& place : hidden) {
        std::error_code failed;
        // The place itself, not a link to it: an empty place over a link would leave its target readable.
        const auto real = std::filesystem::canonical(place, failed);
        if (failed) continue;
        const auto within = [&](const std::filesystem::path& wider) { return fs_browse::inside(real, wider); };
        if (std::ranges::any_of(covered, within)) continue;
        if (std::filesystem::is_directory(real, failed)) {
            walled.push_back("--tmpfs");
        } else {
            walled.push_back("--ro-bind");
            walled.push_back("/dev/null");
        }
        walled.push_back(real.native());
        covered.push_back(real);
    }
    walled.push_back("--");
    walled.insert(walled.end(), argv.begin(), argv.end());
    return walled;
}

std::string worktree_name(std::string_view id) {
    if (id.starts_with("draft-")) id.remove_prefix(6);
    std::string name = "draft-";
    for (const char c : id) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum && name.size() < 14) name.push_back(c);
    }
    return name;
}

}  // namespace drafts
