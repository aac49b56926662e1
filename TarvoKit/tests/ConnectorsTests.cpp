#include "WireRecordTesting.h"

#include <TarvoKit/Wire/Connectors.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace WireTesting;

TEST(Connectors, FixtureRoundTrips)
{
    const auto fixture = loadFixture("connectors.json");
    expectEachRoundTrips<Wire::McpConnector>(fixture, "McpConnector");
    expectEachRoundTrips<Wire::Integration>(fixture, "Integration");
}

TEST(Connectors, ReadingRules)
{
    const RecodeCase cases[] = {
        {"connector without lists and maps", recode<Wire::McpConnector>,
         R"({"name":"n","transport":"stdio","enabled":true,"autoAllow":false})",
         R"({"name":"n","transport":"stdio","args":[],"env":{},"headers":{},"enabled":true,"autoAllow":false})"},
        {"connector with null lists and maps", recode<Wire::McpConnector>,
         R"({"name":"n","transport":"http","args":null,"env":null,"headers":null,"url":null,"enabled":true,"autoAllow":false})",
         R"({"name":"n","transport":"http","args":[],"env":{},"headers":{},"enabled":true,"autoAllow":false})"},
        {"connector without autoAllow", recode<Wire::McpConnector>, R"({"name":"n","transport":"stdio","enabled":true})",
         "error: autoAllow: missing key"},
        {"number among args", recode<Wire::McpConnector>,
         R"({"name":"n","transport":"stdio","args":["-p",8080],"enabled":true,"autoAllow":false})", "error: args[1]: expected string"},
        {"empty env value is kept", recode<Wire::McpConnector>,
         R"({"name":"n","transport":"stdio","env":{"TOKEN":""},"enabled":true,"autoAllow":false})",
         R"({"name":"n","transport":"stdio","args":[],"env":{"TOKEN":""},"headers":{},"enabled":true,"autoAllow":false})"},
        {"integration without collections", recode<Wire::Integration>,
         R"({"kind":"jira","label":"Jira","enabled":false,"webhookUrl":"/j","setupUrl":null})",
         R"({"kind":"jira","label":"Jira","fields":[],"enabled":false,"values":{},"fromEnv":[],"webhookUrl":"/j"})"},
        {"integration without webhookUrl", recode<Wire::Integration>, R"({"kind":"jira","label":"Jira","enabled":false})",
         "error: webhookUrl: missing key"},
        {"integration without enabled", recode<Wire::Integration>, R"({"kind":"jira","label":"Jira","webhookUrl":"/j"})",
         "error: enabled: missing key"},
        {"one bad field fails the integration", recode<Wire::Integration>,
         R"({"kind":"jira","label":"Jira","enabled":false,"webhookUrl":"/j","fields":[{"name":"a","label":"A","secret":true,"required":true}]})",
         "error: fields[0].help: missing key"},
        {"integration kind outside the list", recode<Wire::Integration>,
         R"({"kind":"pagerduty","label":"P","enabled":false,"webhookUrl":"/p"})",
         R"({"kind":"pagerduty","label":"P","fields":[],"enabled":false,"values":{},"fromEnv":[],"webhookUrl":"/p"})"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(Connectors, MapsCompareByContentListsByOrder)
{
    const auto first = Wire::decodeJSON<Wire::McpConnector>(
        R"({"name":"n","transport":"http","headers":{"A":"1","B":"2"},"args":["x","y"],"enabled":true,"autoAllow":false})").value();
    const auto reordered = Wire::decodeJSON<Wire::McpConnector>(
        R"({"name":"n","transport":"http","headers":{"B":"2","A":"1"},"args":["x","y"],"enabled":true,"autoAllow":false})").value();
    const auto swappedArgs = Wire::decodeJSON<Wire::McpConnector>(
        R"({"name":"n","transport":"http","headers":{"A":"1","B":"2"},"args":["y","x"],"enabled":true,"autoAllow":false})").value();
    EXPECT_EQ(first, reordered);
    EXPECT_EQ(Wire::hashValue(first), Wire::hashValue(reordered));
    EXPECT_NE(first, swappedArgs);
}

std::string streamed(const auto& record)
{
    std::ostringstream out;
    out << record;
    return out.str();
}

TEST(Connectors, SecretValuesStayOutOfLogs)
{
    const auto fixture = loadFixture("connectors.json");
    const auto& connectors = fixture.as_object().at("McpConnector").as_array();
    const auto stdio = Wire::decode<Wire::McpConnector>(connectors[0]).value();
    const auto http = Wire::decode<Wire::McpConnector>(connectors[1]).value();
    const auto slack = Wire::decode<Wire::Integration>(fixture.as_object().at("Integration").as_array()[0]).value();

    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> hidden;
        std::vector<std::string> shown;
    } cases[] = {
        {"connector env", Wire::redacted(stdio), {"lin_api_x9Qz"}, {"LINEAR_API_KEY", "LOG_LEVEL", "@acme/linear-mcp"}},
        {"connector headers", Wire::redacted(http), {"tok_8842", "\"web\""}, {"Authorization", "https://mcp.acme.dev/docs"}},
        {"streamed connector", streamed(http), {"tok_8842"}, {"Authorization"}},
        {"integration secret field", Wire::redacted(slack), {"xoxb-1111-2222"}, {"botToken", "#factory", "Bot token"}},
        {"streamed integration", streamed(slack), {"xoxb-1111-2222"}, {"#factory"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& secret : c.hidden)
            EXPECT_EQ(c.text.find(secret), std::string::npos) << c.text;
        for (const auto& visible : c.shown)
            EXPECT_NE(c.text.find(visible), std::string::npos) << c.text;
    }

    // A value that no field describes may be a secret too.
    Wire::Integration undescribed = slack;
    undescribed.fields.clear();
    EXPECT_EQ(Wire::redacted(undescribed).find("#factory"), std::string::npos);
}

TEST(Connectors, DecodingErrorsNameKeysNotValues)
{
    auto result = Wire::decodeJSON<Wire::McpConnector>(
        R"({"name":"n","transport":"http","headers":{"Authorization":{"bearer":"tok_8842"}},"enabled":true,"autoAllow":false})");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "headers.Authorization: expected string");
}

} // namespace
