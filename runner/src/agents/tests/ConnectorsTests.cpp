// Connectors handed to agents: codex's overrides and variables, claude's file on its command line, and the
// refusal of names and keys that would break out of them.
#include "Support.h"

#include "agents/Connectors.h"
#include "base/Process.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using Args = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

Wire::McpConnector stdio(std::string name, std::optional<std::string> command, Args args = {},
                         std::map<std::string, std::string> env = {}) {
    Wire::McpConnector c;
    c.name = std::move(name);
    c.transport = Wire::McpTransport::stdio;
    c.command = std::move(command);
    c.args = std::move(args);
    c.env = std::move(env);
    return c;
}

Wire::McpConnector http(std::string name, std::optional<std::string> url, std::map<std::string, std::string> headers = {}) {
    Wire::McpConnector c;
    c.name = std::move(name);
    c.transport = Wire::McpTransport::http;
    c.url = std::move(url);
    c.headers = std::move(headers);
    return c;
}

TEST(Connectors, CodexOverrides) {
    const struct {
        const char* name;
        Wire::McpConnector connector;
        Args expected;
    } rows[] = {
        {"stdio with env runs through env", stdio("docs", "docs-server", {"--stdio"}, {{"API_KEY", "s3cret"}}),
         {"-c", R"(mcp_servers.docs.command="/bin/sh")", "-c",
          R"(mcp_servers.docs.args=["-c","exec env -u TARVO_MCP_DOCS__API_KEY \"API_KEY=$TARVO_MCP_DOCS__API_KEY\" \"$0\" \"$@\"","docs-server","--stdio"])",
          "-c", R"(mcp_servers.docs.env_vars=["TARVO_MCP_DOCS__API_KEY"])"}},
        {"stdio without env runs its own command", stdio("fs", "fs \"x\"\\", {"a\"b"}),
         {"-c", R"(mcp_servers.fs.command="fs \"x\"\\")", "-c", R"(mcp_servers.fs.args=["a\"b"])"}},
        {"http names its header variables", http("tracker", "https://t.example/mcp", {{"Authorization", "Bearer x"}}),
         {"-c", R"(mcp_servers.tracker.url="https://t.example/mcp")", "-c",
          R"(mcp_servers.tracker.env_http_headers={"Authorization"="TARVO_MCP_TRACKER__AUTHORIZATION"})"}},
        {"http without headers", http("t", "u"), {"-c", R"(mcp_servers.t.url="u")", "-c", "mcp_servers.t.env_http_headers={}"}},
        {"stdio without command", stdio("x", std::nullopt, {}, {{"K", "v"}}), {}},
        {"http without address", http("x", std::nullopt), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(agents::connector_args("codex", std::nullopt, {row.connector}), row.expected);
        EXPECT_TRUE(agents::connector_args("mine", std::nullopt, {row.connector}).empty());
    }
    auto other = stdio("o", "x");
    other.transport = Wire::McpTransport::fromRaw("websocket");
    EXPECT_TRUE(agents::connector_args("codex", std::nullopt, {other}).empty());
}

TEST(Connectors, ClaudeGetsItsFileOnly) {
    EXPECT_TRUE(agents::connector_args("claude", std::nullopt, {stdio("a", "b")}).empty());
    EXPECT_EQ(agents::connector_args("claude", fs::path("/h/mcp-session-x.json"), {stdio("a", "b")}),
              Args{"--mcp-config=/h/mcp-session-x.json"});
}

TEST(Connectors, EnvironmentNamesAndCodexVariables) {
    EXPECT_EQ(agents::connector_env_name("my-docs", "api.key"), "TARVO_MCP_MY_DOCS__API_KEY");
    EXPECT_EQ(agents::connector_env_name("dé", "k_1"), "TARVO_MCP_D___K_1");
    const auto pairs = agents::codex_connector_env({stdio("a", std::nullopt, {}, {{"Z", "1"}, {"B", "2"}}),
                                                    http("h", "u", {{"X-Key", "3"}}), http("n", std::nullopt)});
    EXPECT_EQ(pairs, (Pairs{{"TARVO_MCP_A__B", "2"}, {"TARVO_MCP_A__Z", "1"}, {"TARVO_MCP_H__X_KEY", "3"}}));
}

TEST(Connectors, HostileNamesAndKeysAreRefused) {
    const struct {
        const char* name;
        std::vector<Wire::McpConnector> connectors;
        std::string error;  // empty: accepted
    } rows[] = {
        {"plain names and keys", {stdio("my-docs_2", "x", {}, {{"API_KEY", "v"}, {"_x1", "w"}}), http("t", "u", {{"Authorization", "v"}})}, ""},
        {"the runner's own name", {stdio("tarvo", "x")}, "the connector name `tarvo` is reserved"},
        {"a dot in the name", {stdio("a.b", "x")}, "the connector name `a.b` isn't valid"},
        {"an equals sign in the name", {stdio("a=\"b\"", "x")}, "isn't valid"},
        {"a space in the name", {stdio("a b", "x")}, "isn't valid"},
        {"an empty name", {stdio("", "x")}, "the connector name `` isn't valid"},
        {"a bracket in the name", {stdio("x]", "x")}, "isn't valid"},
        {"a quote in a key", {stdio("a", "x", {}, {{"K\"; touch pwned; \"", "v"}})}, "the environment key `K\"; touch pwned; \"` isn't a variable name"},
        {"a dollar in a key", {stdio("a", "x", {}, {{"$K", "v"}})}, "isn't a variable name"},
        {"a key starting with a digit", {stdio("a", "x", {}, {{"1K", "v"}})}, "isn't a variable name"},
        {"two keys of one variable", {stdio("a", "x", {}, {{"A", "v"}, {"a", "w"}})}, "would share the environment variable TARVO_MCP_A__A"},
        {"two connectors of one variable", {stdio("my-docs", "x", {}, {{"K", "v"}}), stdio("my_docs", "y", {}, {{"K", "w"}})},
         "connectors `my-docs K` and `my_docs K` would share the environment variable TARVO_MCP_MY_DOCS__K"},
        {"names and keys that run together", {stdio("a", "x", {}, {{"B__C", "v"}}), http("a__b", "u", {{"c", "w"}})},
         "would share the environment variable TARVO_MCP_A__B__C"},
        {"a header of one variable with another", {http("h", "u", {{"X-Key", "1"}, {"x_key", "2"}})}, "would share"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto checked = agents::check_connectors(row.connectors);
        if (row.error.empty()) {
            EXPECT_TRUE(checked) << checked.error().chain();
            continue;
        }
        ASSERT_FALSE(checked);
        EXPECT_NE(checked.error().chain().find(row.error), std::string::npos) << checked.error().chain();
    }
}

class ConnectorFiles : public runner_test::TempHome {};

// The env script of a stdio connector, run by /bin/sh as codex would: the connector sees its own key with
// the value, and not the runner's variable.
TEST_F(ConnectorFiles, CodexEnvScriptMovesTheValue) {
    stand_in("server", "printf '%s|%s|%s' \"$API_KEY\" \"${TARVO_MCP_DOCS__API_KEY-unset}\" \"$1\" > \"$HOME/seen\"");
    const auto args = agents::connector_args("codex", std::nullopt,
                                             {stdio("docs", (bin / "server").string(), {"--stdio"}, {{"API_KEY", "x"}})});
    ASSERT_EQ(args.size(), 6u);
    auto list = boost::json::parse(args[3].substr(args[3].find('=') + 1)).as_array();
    Args run{"/bin/sh"};
    for (const auto& word : list) run.emplace_back(word.as_string());
    ::setenv("TARVO_MCP_DOCS__API_KEY", "v 'quoted' $(touch pwned)", 1);
    const auto ran = process::capture(run);
    ::unsetenv("TARVO_MCP_DOCS__API_KEY");
    ASSERT_TRUE(ran) << ran.error().chain();
    EXPECT_EQ(runner_test::read_file(home / "seen"), "v 'quoted' $(touch pwned)|unset|--stdio");
    EXPECT_FALSE(fs::exists(home / "pwned"));
}

}  // namespace
