#include "hooks/Hooks.h"

#include "base/Text.h"
#include "images/WritePrivate.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>
#include <fmt/format.h>

namespace fs = std::filesystem;
namespace json = boost::json;

namespace hooks {

namespace {

constexpr std::string_view kSessionPrefix = "mcp-session-";
constexpr std::string_view kSessionSuffix = ".json";

// The claude hook events in the order they are written, and whether each matches every tool. The session's
// start tells the runner the agent is ready for the task's words.
struct HookEvent {
    std::string_view name;
    bool every_tool;
};
constexpr HookEvent kClaudeEvents[] = {
    {"UserPromptSubmit", false}, {"PreToolUse", true},   {"PostToolUse", true},   {"PermissionRequest", true},
    {"Notification", false},     {"Stop", false},        {"SessionStart", false},
};

void write_pretty(std::string& out, const json::value& value, std::size_t depth) {
    const std::string indent(depth * 2, ' ');
    const std::string inner((depth + 1) * 2, ' ');
    if (value.is_object()) {
        const auto& object = value.as_object();
        if (object.empty()) {
            out += "{}";
            return;
        }
        std::vector<std::string_view> keys;
        for (const auto& member : object) keys.emplace_back(member.key());
        std::sort(keys.begin(), keys.end());
        out += "{\n";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            out += inner;
            wire::write_string(out, keys[i]);
            out += ": ";
            write_pretty(out, object.at(keys[i]), depth + 1);
            out += i + 1 < keys.size() ? ",\n" : "\n";
        }
        out += indent;
        out += '}';
    } else if (value.is_array()) {
        const auto& array = value.as_array();
        if (array.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < array.size(); ++i) {
            out += inner;
            write_pretty(out, array[i], depth + 1);
            out += i + 1 < array.size() ? ",\n" : "\n";
        }
        out += indent;
        out += ']';
    } else {
        wire::write_tree(out, value);
    }
}

json::object claude_settings(const std::string& quoted) {
    json::object hooks;
    for (const auto& event : kClaudeEvents) {
        json::object hook{{"command", quoted + " hook claude"}, {"timeout", 5}, {"type", "command"}};
        json::object group{{"hooks", json::array{std::move(hook)}}};
        if (event.every_tool) group["matcher"] = "*";
        hooks[event.name] = json::array{std::move(group)};
    }
    json::object status{{"command", quoted + " statusline"}, {"padding", 0}, {"type", "command"}};
    return json::object{{"hooks", std::move(hooks)}, {"statusLine", std::move(status)}};
}

json::object runner_mcp_config(const std::string& exe) {
    json::object tarvo{{"args", json::array{"mcp"}}, {"command", exe}};
    return json::object{{"mcpServers", json::object{{"tarvo", std::move(tarvo)}}}};
}

json::object text_map(const std::map<std::string, std::string>& map) {
    json::object out;
    for (const auto& [key, value] : map) out[key] = value;
    return out;
}

// Written whole to a temporary file beside the target and moved over it, owner-only: an agent starting at
// that moment never reads half a file, and the connectors' secrets stay the user's.
errors::Status write_document(const fs::path& path, const json::value& document) {
    const std::string text = pretty_json(document);
    if (auto written = images::write_private(path.parent_path(), path, text); !written)
        return written.error().context(fmt::format("writing {}", path.string()));
    return {};
}

std::string path_text(const fs::path& path) { return text::valid_utf8(path.native()); }

std::string json_text(std::string_view text) {
    std::string out;
    wire::write_string(out, text);
    return out;
}

}  // namespace

std::string pretty_json(const json::value& value) {
    std::string out;
    write_pretty(out, value, 0);
    return out;
}

errors::Result<Hooks> Hooks::prepare(const fs::path& dir, std::string_view name) {
    std::error_code failed;
    const fs::path exe = fs::read_symlink("/proc/self/exe", failed);
    if (failed) return errors::Error(failed.message()).context("finding the runner binary");
    return prepare_for(path_text(exe), dir, name);
}

errors::Result<Hooks> Hooks::prepare_for(std::string exe, const fs::path& dir, std::string_view name) {
    Hooks hooks;
    hooks.exe = std::move(exe);
    hooks.socket = dir / fmt::format("runner-{}.sock", name);
    hooks.settings = dir / fmt::format("claude-settings-{}.json", name);
    hooks.mcp_config = dir / fmt::format("mcp-{}.json", name);
    hooks.dir = dir;
    if (auto written = write_document(hooks.settings, claude_settings(text::shell_quoted(hooks.exe))); !written)
        return written.error();
    if (auto written = write_document(hooks.mcp_config, runner_mcp_config(hooks.exe)); !written)
        return written.error();
    return hooks;
}

std::vector<std::string> Hooks::agent_args(std::string_view agent) const {
    if (agent == "claude") return {"--settings", path_text(settings), fmt::format("--mcp-config={}", path_text(mcp_config))};
    if (agent != "codex") return {};
    const std::string exe_json = json_text(exe);
    return {
        "-c", fmt::format("notify=[{},\"hook\",\"codex\"]", exe_json),
        "-c", fmt::format("mcp_servers.tarvo.command={}", exe_json),
        "-c", "mcp_servers.tarvo.args=[\"mcp\"]",
        "-c", "mcp_servers.tarvo.env_vars=[\"TARVO_SESSION_ID\",\"TARVO_HOOK_SOCKET\"]",
        "-c", "mcp_servers.tarvo.tool_timeout_sec=660",
    };
}

fs::path Hooks::session_mcp_config(const wire::Uuid& session) const {
    return dir / fmt::format("{}{}{}", kSessionPrefix, session.text(), kSessionSuffix);
}

errors::Result<std::optional<fs::path>> Hooks::write_session_mcp_config(
    const wire::Uuid& session, const std::vector<Wire::McpConnector>& connectors) const {
    if (connectors.empty()) return std::optional<fs::path>();
    const fs::path path = session_mcp_config(session);
    if (auto written = write_document(path, json::object{{"mcpServers", connectors_config(connectors)}}); !written)
        return written.error();
    return std::optional<fs::path>(path);
}

void Hooks::remove_session_mcp_config(const wire::Uuid& session) const {
    std::error_code ignored;
    fs::remove(session_mcp_config(session), ignored);
}

std::size_t Hooks::sweep_session_mcp_configs(const std::set<wire::Uuid>& live) const {
    std::error_code failed;
    fs::directory_iterator entries(dir, failed);
    if (failed) return 0;
    std::size_t removed = 0;
    for (; entries != fs::directory_iterator(); entries.increment(failed)) {
        if (failed) break;
        const std::string name = entries->path().filename().string();
        if (!text::is_valid_utf8(name) || !name.starts_with(kSessionPrefix) || !name.ends_with(kSessionSuffix) ||
            name.size() < kSessionPrefix.size() + kSessionSuffix.size())
            continue;
        const std::string_view middle = std::string_view(name).substr(
            kSessionPrefix.size(), name.size() - kSessionPrefix.size() - kSessionSuffix.size());
        const auto id = wire::Uuid::parse(middle);
        if (!id || live.count(*id)) continue;
        std::error_code ignored;
        if (fs::remove(entries->path(), ignored)) ++removed;
    }
    return removed;
}

json::object connectors_config(const std::vector<Wire::McpConnector>& connectors) {
    json::object servers;
    for (const auto& connector : connectors) {
        if (connector.transport == Wire::McpTransport::stdio && connector.command) {
            json::array args;
            for (const auto& arg : connector.args) args.emplace_back(arg);
            servers[connector.name] = json::object{{"args", std::move(args)},
                                                   {"command", *connector.command},
                                                   {"env", text_map(connector.env)},
                                                   {"type", "stdio"}};
        } else if (connector.transport == Wire::McpTransport::http && connector.url) {
            servers[connector.name] =
                json::object{{"headers", text_map(connector.headers)}, {"type", "http"}, {"url", *connector.url}};
        }
    }
    return servers;
}

}  // namespace hooks
