#include "agents/Connectors.h"

#include "base/Text.h"

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <fmt/format.h>
#include <map>

namespace agents {

namespace fs = std::filesystem;

namespace {

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool valid_connector_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return is_ascii_alnum(c) || c == '_' || c == '-'; });
}

bool valid_variable_name(std::string_view key) {
    if (key.empty() || (key.front() >= '0' && key.front() <= '9')) return false;
    return std::all_of(key.begin(), key.end(), [](char c) { return is_ascii_alnum(c) || c == '_'; });
}

// The map whose keys become environment variables: a stdio connector's environment, an http one's headers.
const std::map<std::string, std::string>* secret_map(const Wire::McpConnector& connector) {
    if (connector.transport == Wire::McpTransport::stdio) return &connector.env;
    if (connector.transport == Wire::McpTransport::http) return &connector.headers;
    return nullptr;
}

errors::Status check_name(const Wire::McpConnector& connector) {
    if (connector.name == "tarvo")
        return errors::Error("the connector name `tarvo` is reserved for the runner's own tools");
    if (!valid_connector_name(connector.name))
        return errors::Error(fmt::format("the connector name `{}` isn't valid: use letters, digits, `-` and `_`",
                                         text::valid_utf8(connector.name)));
    return {};
}

errors::Status check_env_keys(const Wire::McpConnector& connector) {
    for (const auto& [key, value] : connector.env)
        if (!valid_variable_name(key))
            return errors::Error(fmt::format("connector `{}`: the environment key `{}` isn't a variable name: use "
                                             "letters, digits and `_`, not starting with a digit",
                                             connector.name, text::valid_utf8(key)));
    return {};
}

// How many bytes the character starting with `lead` takes; a stray byte counts as one character.
std::size_t character_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Letters in upper case, digits as they are, any other character as one "_".
void append_env_name_part(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += character_length(static_cast<unsigned char>(text[i]))) {
        const char c = text[i];
        if (c >= 'a' && c <= 'z') out += static_cast<char>(c - 'a' + 'A');
        else if (is_ascii_alnum(c)) out += c;
        else out += '_';
    }
}

std::string json_string(std::string_view text) { return boost::json::serialize(boost::json::string(text)); }

std::string json_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        out += json_string(items[i]);
    }
    out += ']';
    return out;
}

std::string override_key(const Wire::McpConnector& connector, std::string_view field) {
    std::string out = "mcp_servers.";
    out += connector.name;
    out += '.';
    out += field;
    out += '=';
    return out;
}

// /bin/sh runs this with the connector's command as $0: env moves each value from its runner variable to
// the key the connector expects, then runs the command.
std::string env_script(const Wire::McpConnector& connector) {
    std::string out = "exec env";
    for (const auto& [key, value] : connector.env) {
        const auto variable = connector_env_name(connector.name, key);
        out += " -u ";
        out += variable;
        out += " \"";
        out += key;
        out += "=$";
        out += variable;
        out += '"';
    }
    out += " \"$0\" \"$@\"";
    return out;
}

std::vector<std::string> stdio_overrides(const Wire::McpConnector& connector) {
    if (!connector.command) return {};
    if (connector.env.empty())
        return {override_key(connector, "command") + json_string(*connector.command),
                override_key(connector, "args") + json_list(connector.args)};
    std::vector<std::string> args{"-c", env_script(connector), *connector.command};
    args.insert(args.end(), connector.args.begin(), connector.args.end());
    std::vector<std::string> variables;
    for (const auto& [key, value] : connector.env) variables.push_back(connector_env_name(connector.name, key));
    return {override_key(connector, "command") + json_string("/bin/sh"), override_key(connector, "args") + json_list(args),
            override_key(connector, "env_vars") + json_list(variables)};
}

std::vector<std::string> http_overrides(const Wire::McpConnector& connector) {
    if (!connector.url) return {};
    std::string headers = "{";
    for (const auto& [header, value] : connector.headers) {
        if (headers.size() > 1) headers += ',';
        headers += json_string(header);
        headers += '=';
        headers += json_string(connector_env_name(connector.name, header));
    }
    headers += '}';
    return {override_key(connector, "url") + json_string(*connector.url),
            override_key(connector, "env_http_headers") + headers};
}

std::vector<std::string> codex_overrides(const Wire::McpConnector& connector) {
    if (connector.transport == Wire::McpTransport::stdio) return stdio_overrides(connector);
    if (connector.transport == Wire::McpTransport::http) return http_overrides(connector);
    return {};
}

}  // namespace

errors::Status check_connectors(const std::vector<Wire::McpConnector>& connectors) {
    std::map<std::string, std::string> owners;
    for (const auto& connector : connectors) {
        if (auto named = check_name(connector); !named) return named;
        if (auto keys = check_env_keys(connector); !keys) return keys;
        const auto* map = secret_map(connector);
        if (map == nullptr) continue;
        for (const auto& [key, value] : *map) {
            const auto variable = connector_env_name(connector.name, key);
            const auto owner = connector.name + " " + key;
            const auto [found, added] = owners.emplace(variable, owner);
            if (!added && found->second != owner)
                return errors::Error(fmt::format("connectors `{}` and `{}` would share the environment variable {}",
                                                 found->second, text::valid_utf8(owner), variable));
        }
    }
    return {};
}

std::vector<std::string> connector_args(std::string_view agent, const std::optional<fs::path>& file,
                                        const std::vector<Wire::McpConnector>& connectors) {
    if (agent == "claude") {
        if (!file) return {};
        return {fmt::format("--mcp-config={}", text::valid_utf8(file->native()))};
    }
    if (agent != "codex") return {};
    std::vector<std::string> out;
    for (const auto& connector : connectors)
        for (auto& override_text : codex_overrides(connector)) {
            out.emplace_back("-c");
            out.push_back(std::move(override_text));
        }
    return out;
}

std::string connector_env_name(std::string_view name, std::string_view key) {
    std::string out = "TARVO_MCP_";
    append_env_name_part(out, name);
    out += "__";
    append_env_name_part(out, key);
    return out;
}

std::vector<std::pair<std::string, std::string>> codex_connector_env(const std::vector<Wire::McpConnector>& connectors) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& connector : connectors) {
        const auto* map = secret_map(connector);
        if (map == nullptr) continue;
        for (const auto& [key, value] : *map) out.emplace_back(connector_env_name(connector.name, key), value);
    }
    return out;
}

}  // namespace agents
