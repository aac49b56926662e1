#include "wire/Inputs.h"

#include "wire/Session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>

namespace wire {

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

ReadError read_custom(const Node& node, SessionInput& out) {
    return read_union(node, out, "internally tagged enum SessionInput", true);
}

ReadError read_custom(const Node& node, McpTransport& out) {
    const Node* word = &node;
    if (node.is(Node::Kind::Object)) {
        if (node.members.size() != 1)
            return "invalid value: " + describe(node) + ", expected map with a single key";
        if (!node.members.front().second.is(Node::Kind::Null))
            return "invalid type: " + describe(node.members.front().second) + ", expected unit";
        if (node.members.front().first == "stdio")
            out = McpTransport::stdio;
        else if (node.members.front().first == "http")
            out = McpTransport::http;
        else
            out = McpTransport::other;
        return std::nullopt;
    }
    if (!word->is(Node::Kind::String)) return invalid_type(node, "string or map");
    if (word->string == "stdio")
        out = McpTransport::stdio;
    else if (word->string == "http")
        out = McpTransport::http;
    else
        out = McpTransport::other;
    return std::nullopt;
}

bool McpConnector::usable() const {
    return (transport == McpTransport::stdio && command) || (transport == McpTransport::http && url);
}

std::uint32_t WorktreeScripts::timeout() const { return timeoutSecs && *timeoutSecs > 0 ? *timeoutSecs : 600; }

std::vector<CheckLine> WorktreeScripts::check_lines() const {
    std::vector<CheckLine> result;
    if (!checks) return result;
    for (const auto raw : lines_of(*checks)) {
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

std::vector<std::string> WorktreeScripts::watched() const {
    std::vector<std::string> paths;
    if (preflightWatch) {
        for (const auto raw : lines_of(*preflightWatch)) {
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

std::string log_name(EndCause cause) {
    std::string name(word(cause));
    name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
    return name;
}

std::uint64_t Activity::next_at() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return next_at(millis < 0 ? 0 : static_cast<std::uint64_t>(millis));
}

std::uint64_t Activity::next_at(std::uint64_t now) {
    static std::atomic<std::uint64_t> last{0};
    std::uint64_t previous = last.load();
    std::uint64_t at = 0;
    do {
        at = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, at));
    return at;
}

}  // namespace wire
