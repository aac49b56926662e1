#include "agents/Unattended.h"

#include "base/TextSpace.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace agents {

namespace {

// Programs that run another program, whose approval would approve anything.
constexpr std::array kLaunchers{"sh",    "zsh",  "env",  "sudo", "doas",  "bash",  "fish",   "dash",
                                "eval",  "exec", "time", "nice", "xargs", "nohup", "command"};

bool is_command_separator(char c) { return c == '&' || c == '|' || c == ';' || c == '(' || c == ')' || c == '\n'; }

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool is_assignment(std::string_view word) {
    const auto equals = word.find('=');
    if (equals == std::string_view::npos || equals == 0) return false;
    return std::all_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(equals),
                       [](char c) { return is_ascii_alnum(c) || c == '_'; });
}

bool approvable(std::string_view program) {
    const auto allowed = [](char c) { return is_ascii_alnum(c) || std::string_view("._/+-@").find(c) != std::string_view::npos; };
    if (program.empty() || program.front() == '-') return false;
    if (!std::all_of(program.begin(), program.end(), allowed)) return false;
    return std::find(kLaunchers.begin(), kLaunchers.end(), program) == kLaunchers.end();
}

// The piece's program: its first word that is no variable assignment.
std::string_view program_of(std::string_view piece) {
    for (const auto& word : text::words(piece))
        if (!is_assignment(word)) return word;
    return {};
}

std::vector<std::string> programs(const std::vector<std::string>& commands) {
    std::vector<std::string> out{"git"};
    for (const auto& command : commands) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= command.size(); ++i) {
            if (i < command.size() && !is_command_separator(command[i])) continue;
            const auto program = program_of(std::string_view(command).substr(start, i - start));
            if (approvable(program) && std::find(out.begin(), out.end(), program) == out.end())
                out.emplace_back(program);
            start = i + 1;
        }
    }
    return out;
}

std::vector<std::string> claude_permission_args(const Unattended& unattended) {
    switch (unattended.mode.knownCase().value_or(Wire::UnattendedMode::ask)) {
    case Wire::UnattendedMode::skip:
        return {"--permission-mode", "bypassPermissions"};
    case Wire::UnattendedMode::project:
        return {fmt::format("--allowedTools={}", allowed_tools(unattended)), "--permission-mode", "auto"};
    case Wire::UnattendedMode::ask:
        break;
    }
    return {};
}

std::vector<std::string> codex_permission_args(const Unattended& unattended) {
    switch (unattended.mode.knownCase().value_or(Wire::UnattendedMode::ask)) {
    case Wire::UnattendedMode::skip:
        return {"--dangerously-bypass-approvals-and-sandbox"};
    case Wire::UnattendedMode::project:
        return {"--ask-for-approval", "on-request",     "-c", "approvals_reviewer=\"auto_review\"",
                "--sandbox",          "workspace-write", "-c", "sandbox_workspace_write.network_access=true"};
    case Wire::UnattendedMode::ask:
        break;
    }
    return {};
}

}  // namespace

Unattended Unattended::with_connectors(const Wire::Unattended& policy,
                                       const std::vector<Wire::McpConnector>& connectors) {
    Unattended result{policy, {}};
    for (const auto& connector : connectors)
        if (connector.autoAllow) result.connectors.push_back(connector.name);
    return result;
}

std::string allowed_tools(const Unattended& unattended) {
    std::string out = "mcp__tarvo";
    for (const auto& connector : unattended.connectors) {
        out += ",mcp__";
        out += connector;
    }
    for (const auto& program : programs(unattended.commands)) {
        out += ",Bash(";
        out += program;
        out += ":*)";
    }
    return out;
}

std::vector<std::string> permission_args(std::string_view agent, const Unattended& unattended) {
    if (agent == "claude") return claude_permission_args(unattended);
    if (agent == "codex") return codex_permission_args(unattended);
    return {};
}

bool usable(const Wire::McpConnector& connector) {
    return (connector.transport == Wire::McpTransport::stdio && connector.command) ||
           (connector.transport == Wire::McpTransport::http && connector.url);
}

}  // namespace agents
