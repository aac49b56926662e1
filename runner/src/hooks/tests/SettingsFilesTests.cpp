// The files and arguments that point the agents at the runner: their exact form, their modes, and the
// session connector files' life.
#include "Support.h"

#include "hooks/Hooks.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace runner_test;

class SettingsFiles : public TempHome {
protected:
    fs::path dir() const { return home / ".config" / "tarvo"; }
    hooks::Hooks prepared(const std::string& exe) {
        auto made = hooks::Hooks::prepare_for(exe, dir(), "tarvo");
        EXPECT_TRUE(made) << made.error().chain();
        return made ? *made : hooks::Hooks{};
    }
};

unsigned mode_of(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST_F(SettingsFiles, ClaudeSettingsAndToolServerConfiguration) {
    const auto hooks = prepared("/opt/it's/tarvo-runner");
    EXPECT_EQ(hooks.socket, dir() / "runner-tarvo.sock");
    const std::string command = "'/opt/it'\\''s/tarvo-runner' hook claude";
    const auto settings = json::parse(read_file(hooks.settings));
    for (const auto* event : {"UserPromptSubmit", "PreToolUse", "PostToolUse", "PermissionRequest", "Notification", "Stop"}) {
        const auto& group = settings.at("hooks").at(event).as_array();
        ASSERT_EQ(group.size(), 1u) << event;
        const bool every_tool = std::string_view(event).find("Tool") != std::string_view::npos ||
                                std::string_view(event) == "PermissionRequest";
        EXPECT_EQ(group[0].as_object().contains("matcher"), every_tool) << event;
        const auto& hook = group[0].at("hooks").as_array();
        ASSERT_EQ(hook.size(), 1u) << event;
        EXPECT_EQ(hook[0].at("command"), command.c_str()) << event;
        EXPECT_EQ(hook[0].at("timeout"), 5) << event;
        EXPECT_EQ(hook[0].at("type"), "command") << event;
    }
    EXPECT_EQ(settings.at("statusLine").at("command"), "'/opt/it'\\''s/tarvo-runner' statusline");
    EXPECT_EQ(settings.at("statusLine").at("padding"), 0);
    // Pretty, two spaces, keys in byte order.
    EXPECT_TRUE(read_file(hooks.settings).starts_with("{\n  \"hooks\": {\n    \"Notification\": [\n"));
    EXPECT_EQ(read_file(hooks.mcp_config),
              "{\n  \"mcpServers\": {\n    \"tarvo\": {\n      \"args\": [\n        \"mcp\"\n      ],\n"
              "      \"command\": \"/opt/it's/tarvo-runner\"\n    }\n  }\n}");
    EXPECT_EQ(mode_of(hooks.settings), 0600u);
    EXPECT_EQ(mode_of(hooks.mcp_config), 0600u);
}

TEST_F(SettingsFiles, AgentArguments) {
    const auto hooks = prepared("/opt/a\"b\\c/tarvo-runner");
    EXPECT_EQ(hooks.agent_args("claude"),
              (std::vector<std::string>{"--settings", hooks.settings.string(), "--mcp-config=" + hooks.mcp_config.string()}));
    const std::string j = R"("/opt/a\"b\\c/tarvo-runner")";
    EXPECT_EQ(hooks.agent_args("codex"),
              (std::vector<std::string>{"-c", "notify=[" + j + ",\"hook\",\"codex\"]", "-c",
                                        "mcp_servers.tarvo.command=" + j, "-c", "mcp_servers.tarvo.args=[\"mcp\"]", "-c",
                                        "mcp_servers.tarvo.env_vars=[\"TARVO_SESSION_ID\",\"TARVO_HOOK_SOCKET\"]", "-c",
                                        "mcp_servers.tarvo.tool_timeout_sec=660"}));
    for (const auto* other : {"shell", "Claude", "my-agent", ""}) EXPECT_TRUE(hooks.agent_args(other).empty()) << other;
    EXPECT_EQ(json::parse(read_file(hooks.mcp_config)).at("mcpServers").at("tarvo").at("command"),
              "/opt/a\"b\\c/tarvo-runner");
}

Wire::McpConnector connector(std::string name, Wire::McpTransport transport, std::optional<std::string> command,
                             std::optional<std::string> url) {
    Wire::McpConnector c;
    c.name = std::move(name);
    c.transport = transport;
    c.command = std::move(command);
    c.url = std::move(url);
    return c;
}

TEST_F(SettingsFiles, SessionConnectorFiles) {
    const auto hooks = prepared("/bin/tarvo-runner");
    const auto id = wire::Uuid::v4();
    auto none = hooks.write_session_mcp_config(id, {});
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);

    auto stdio = connector("db", Wire::McpTransport::stdio, "db-server", std::nullopt);
    stdio.args = {"--ro"};
    stdio.env = {{"DB_TOKEN", "s3cret"}};
    auto web = connector("web", Wire::McpTransport::http, std::nullopt, "https://mcp.example/x");
    web.headers = {{"Authorization", "Bearer t"}};
    const auto written = hooks.write_session_mcp_config(
        id, {stdio, web, connector("nocommand", Wire::McpTransport::stdio, std::nullopt, std::nullopt),
             connector("nourl", Wire::McpTransport::http, std::nullopt, std::nullopt),
             connector("web", Wire::McpTransport::http, std::nullopt, "https://later.example")});
    ASSERT_TRUE(written);
    ASSERT_TRUE(*written);
    EXPECT_EQ(**written, dir() / ("mcp-session-" + id.text() + ".json"));
    EXPECT_EQ(mode_of(**written), 0600u);
    EXPECT_EQ(json::serialize(json::parse(read_file(**written))),
              R"({"mcpServers":{"db":{"args":["--ro"],"command":"db-server","env":{"DB_TOKEN":"s3cret"},"type":"stdio"},)"
              R"("web":{"headers":{},"type":"http","url":"https://later.example"}}})");

    const auto empty_id = wire::Uuid::v4();
    const auto empty = hooks.write_session_mcp_config(
        empty_id, {connector("x", Wire::McpTransport::stdio, std::nullopt, std::nullopt)});
    ASSERT_TRUE(empty && *empty);
    EXPECT_EQ(json::serialize(json::parse(read_file(**empty))), R"({"mcpServers":{}})");

    hooks.remove_session_mcp_config(empty_id);
    EXPECT_FALSE(fs::exists(**empty));
    hooks.remove_session_mcp_config(empty_id);  // already gone: nothing happens
}

TEST_F(SettingsFiles, SweepRemovesOnlyFilesOfSessionsThatAreGone) {
    const auto hooks = prepared("/bin/tarvo-runner");
    const auto live = wire::Uuid::v4();
    const auto gone = wire::Uuid::v4();
    const auto gone_upper = wire::Uuid::v4();
    const auto gone_simple = wire::Uuid::v4();
    std::string upper = gone_upper.text();
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::vector<std::string> kept = {"mcp-session-" + live.text() + ".json", "mcp-session-.json",
                                           "mcp-session-not-a-uuid.json", "mcp-tarvo.json", "other.txt"};
    const std::vector<std::string> removed = {"mcp-session-" + gone.text() + ".json", "mcp-session-" + upper + ".json",
                                              "mcp-session-" + gone_simple.simple() + ".json"};
    for (const auto& name : kept) write_file(dir() / name, "{}");
    for (const auto& name : removed) write_file(dir() / name, "{}");
    EXPECT_EQ(hooks.sweep_session_mcp_configs({live}), removed.size());
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir() / name)) << name;
    for (const auto& name : removed) EXPECT_FALSE(fs::exists(dir() / name)) << name;
}

// The connector file alone in a folder of its own: nothing else is left beside it.
TEST_F(SettingsFiles, SessionFileIsPrivateAndComplete) {
    hooks::Hooks files;
    files.dir = home;
    const auto id = *wire::Uuid::parse("0a1b2c3d-0000-4000-8000-00000000000f");
    auto other = connector("w", Wire::McpTransport::stdio, "x", std::nullopt);
    other.transport = Wire::McpTransport::fromRaw("websocket");
    auto docs = connector("docs", Wire::McpTransport::stdio, "srv", std::nullopt);
    docs.args = {"--stdio"};
    docs.env = {{"API_KEY", "s3cret"}};
    auto tracker = connector("t", Wire::McpTransport::http, std::nullopt, "https://t");
    tracker.headers = {{"Authorization", "Bearer x"}};
    const std::vector<Wire::McpConnector> connectors{
        docs, tracker, connector("nocmd", Wire::McpTransport::stdio, std::nullopt, std::nullopt), other,
        connector("docs", Wire::McpTransport::stdio, "srv2", std::nullopt)};
    auto written = files.write_session_mcp_config(id, connectors);
    ASSERT_TRUE(written) << written.error().chain();
    ASSERT_TRUE(*written);
    EXPECT_EQ(**written, home / "mcp-session-0a1b2c3d-0000-4000-8000-00000000000f.json");
    EXPECT_EQ(mode_of(**written), 0600u);
    EXPECT_EQ(read_file(**written), R"({
  "mcpServers": {
    "docs": {
      "args": [],
      "command": "srv2",
      "env": {},
      "type": "stdio"
    },
    "t": {
      "headers": {
        "Authorization": "Bearer x"
      },
      "type": "http",
      "url": "https://t"
    }
  }
})");
    // Only the file itself is in the folder: no temporary file is left behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home)) ++entries;
    EXPECT_EQ(entries, 1u);
    auto unusable = files.write_session_mcp_config(
        id, {connector("nocmd", Wire::McpTransport::stdio, std::nullopt, std::nullopt)});
    ASSERT_TRUE(unusable && *unusable);
    EXPECT_EQ(read_file(**unusable), "{\n  \"mcpServers\": {}\n}");
    files.remove_session_mcp_config(id);
    EXPECT_FALSE(fs::exists(**written));
}

TEST_F(SettingsFiles, SweepOfAFolderThatIsNotThereRemovesNothing) {
    hooks::Hooks files;
    files.dir = home / "missing";
    EXPECT_EQ(files.sweep_session_mcp_configs({}), 0u);
}

TEST_F(SettingsFiles, ASecondRunnerKeepsItsOwnFiles) {
    const auto first = prepared("/bin/one");
    auto second = hooks::Hooks::prepare_for("/bin/two", dir(), "other");
    ASSERT_TRUE(second);
    EXPECT_NE(second->settings, first.settings);
    EXPECT_NE(read_file(first.settings).find("/bin/one"), std::string::npos);
    EXPECT_EQ(second->socket, dir() / "runner-other.sock");
}

TEST_F(SettingsFiles, AnUnwritableFolderFailsWithThePath) {
    write_file(home / "file", "x");
    const auto made = hooks::Hooks::prepare_for("/bin/r", home / "file" / "inside", "tarvo");
    ASSERT_FALSE(made);
    EXPECT_NE(made.error().chain().find("claude-settings-tarvo.json"), std::string::npos) << made.error().chain();
}

}  // namespace
