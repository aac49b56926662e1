#include "agents/Agent.h"

#include "base/Text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace agents {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !text::is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (std::size_t start = 0;;) {
        const auto colon = line.find(':', start);
        out.push_back(line.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) return out;
        start = colon + 1;
    }
}

// The shell of the user's first line in the password file, when that shell exists.
std::optional<std::string> password_file_shell(const std::string& user) {
    std::ifstream file("/etc/passwd", std::ios::binary);
    const std::string passwd{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!text::is_valid_utf8(passwd)) return std::nullopt;
    for (const auto line : text::lines(passwd)) {
        const auto parts = fields(line);
        if (parts.size() < 7 || parts[0] != user) continue;
        const std::string shell(parts[6]);
        if (!shell.empty() && exists(shell)) return shell;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string user_name() {
    if (auto user = variable("USER")) return *user;
    return variable("LOGNAME").value_or("");
}

}  // namespace

std::vector<Agent> builtins() {
    return {
        {"claude", "Claude Code", "claude", {}, PromptMode::positional(), true},
        {"codex", "Codex", "codex", {}, PromptMode::positional(), true},
        {"shell", "Shell", "", {}, PromptMode::none(), false},
    };
}

WordsBy words_by(const Agent& agent) {
    if (!agent.takes_prompt() || agent.command.empty()) return WordsBy::nothing;
    if (agent.id == "claude" || agent.id == "codex") return WordsBy::paste;
    return WordsBy::command_line;
}

Advertised advertised(const Agent& agent) { return {agent.id, agent.label, agent.takes_prompt()}; }

std::string login_shell() {
    if (auto shell = variable("SHELL"); shell && !text::trim(*shell).empty()) return *shell;
    if (const auto user = user_name(); !user.empty())
        if (auto shell = password_file_shell(user)) return *shell;
    for (const char* shell : {"/bin/zsh", "/bin/bash", "/bin/sh"})
        if (exists(shell)) return shell;
    return "/bin/sh";
}

}  // namespace agents
