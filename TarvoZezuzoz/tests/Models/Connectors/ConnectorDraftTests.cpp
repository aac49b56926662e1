#include <TarvoZezuzoz/Models/Connectors/ConnectorDraft.h>

#include <gtest/gtest.h>

namespace connectordrafttests {

Wire::McpConnector httpConnector()
{
    Wire::McpConnector connector;
    connector.name = "linear";
    connector.transport = Wire::McpTransport::http;
    connector.url = "https://mcp.example.com/mcp";
    connector.headers = {{"X-Team", "stored"}, {"Authorization", "stored"}};
    connector.enabled = true;
    return connector;
}

Wire::McpConnector stdioConnector()
{
    Wire::McpConnector connector;
    connector.name = "jira";
    connector.command = "npx";
    connector.args = {"-y", "mcp-atlassian"};
    connector.env = {{"JIRA_API_TOKEN", "stored"}, {"JIRA_URL", "stored"}};
    connector.enabled = true;
    connector.autoAllow = true;
    return connector;
}

std::vector<std::string> keys(const ConnectorDraft& draft)
{
    std::vector<std::string> found;
    for (const auto& secret : draft.secrets)
        found.push_back(secret.key + (secret.stored ? "*" : "") + "=" + secret.value);
    return found;
}

TEST(ConnectorDraft, FromAStoredRecordKnowsOnlyTheKeys)
{
    const ConnectorDraft draft(httpConnector());
    EXPECT_TRUE(draft.isHttp());
    EXPECT_EQ(draft.original, "linear");
    EXPECT_EQ(draft.url, "https://mcp.example.com/mcp");
    EXPECT_EQ(keys(draft), (std::vector<std::string>{"Authorization*=", "X-Team*="}));
    EXPECT_EQ(draft.savedKeys, (std::vector<std::string>{"Authorization", "X-Team"}));
    Wire::McpConnector odd = stdioConnector();
    odd.transport = Wire::McpTransport::other("sse");
    odd.command.reset();
    odd.args.clear();
    const ConnectorDraft fallback(odd);
    EXPECT_FALSE(fallback.isHttp());
    EXPECT_EQ(fallback.savedTransport, Wire::McpTransport(Wire::McpTransport::stdio));
    EXPECT_EQ(fallback.command, "");
    EXPECT_EQ(fallback.args, "");
    EXPECT_EQ(fallback.connector().transport, Wire::McpTransport(Wire::McpTransport::stdio));
}

TEST(ConnectorDraft, TransportChangesMoveKeptRowsOnly)
{
    ConnectorDraft draft(stdioConnector());
    draft.secrets[0].value = "typed";
    draft.secrets.push_back({QUuid::createUuid(), "MINE", "mine", false});
    draft.transport = Wire::McpTransport::http;
    draft.transportChanged();
    EXPECT_EQ(keys(draft), (std::vector<std::string>{"MINE=mine"}));
    draft.transport = Wire::McpTransport::stdio;
    draft.transportChanged();
    EXPECT_EQ(keys(draft), (std::vector<std::string>{"JIRA_API_TOKEN*=", "JIRA_URL*=", "MINE=mine"}));
    ConnectorDraft fresh;
    fresh.transport = Wire::McpTransport::http;
    fresh.transportChanged();
    EXPECT_TRUE(fresh.secrets.empty());
}

TEST(ConnectorDraft, SecretRowsFoundAndRemovedByTheirID)
{
    ConnectorDraft draft(stdioConnector());
    const QUuid second = draft.secrets[1].id;
    ASSERT_NE(draft.secret(second), nullptr);
    draft.secret(second)->value = "typed";
    EXPECT_EQ(keys(draft), (std::vector<std::string>{"JIRA_API_TOKEN*=", "JIRA_URL*=typed"}));
    draft.removeSecret(second);
    EXPECT_EQ(draft.secret(second), nullptr);
    EXPECT_EQ(keys(draft), (std::vector<std::string>{"JIRA_API_TOKEN*="}));
    // An id the draft no longer holds finds nothing and removes nothing.
    draft.removeSecret(second);
    EXPECT_EQ(keys(draft), (std::vector<std::string>{"JIRA_API_TOKEN*="}));
}

TEST(ConnectorDraft, RecordTrimsKeysKeepsValuesAndFirstWins)
{
    ConnectorDraft draft(stdioConnector());
    draft.name = " Jira ";
    draft.args = R"(-y mcp-atlassian "--config=/a b")";
    draft.secrets.erase(draft.secrets.begin() + 1);
    draft.secrets.push_back({QUuid::createUuid(), "  ", "ignored", false});
    draft.secrets.push_back({QUuid::createUuid(), " TOKEN\t", " spaced ", false});
    draft.secrets.push_back({QUuid::createUuid(), "TOKEN", "second", false});
    const Wire::McpConnector record = draft.connector();
    EXPECT_EQ(record.name, "jira");
    EXPECT_EQ(record.command, "npx");
    EXPECT_EQ(record.args, (std::vector<std::string>{"-y", "mcp-atlassian", "--config=/a b"}));
    EXPECT_EQ(record.env, (std::map<std::string, std::string>{{"JIRA_API_TOKEN", ""}, {"TOKEN", " spaced "}}));
    EXPECT_TRUE(record.headers.empty());
    EXPECT_FALSE(record.url.has_value());
    ConnectorDraft http(httpConnector());
    const Wire::McpConnector sent = http.connector();
    EXPECT_FALSE(sent.command.has_value());
    EXPECT_EQ(sent.headers, (std::map<std::string, std::string>{{"Authorization", ""}, {"X-Team", ""}}));
}

TEST(ConnectorDraft, ValidationInOrder)
{
    struct Case {
        std::string name;
        bool http;
        std::string command;
        std::string url;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {"  ", false, "npx", "", ""},
        {"-jira", false, "npx", "", "Lowercase letters, digits and dashes."},
        {"my_tool", false, "npx", "", "Lowercase letters, digits and dashes."},
        {"TARVO", false, "npx", "", "tarvo is the factory's own server."},
        {"Linear", false, "npx", "", "There's already a connector named linear."},
        {"jira", false, " ", "", ""},
        {"jira", true, "", " https://x.example.com", "An http(s) URL."},
        {"jira", true, "", "ftp://x", "An http(s) URL."},
        {"jira", true, "", "http://mcp.example.com/mcp", "Use https: http is only for a server on this machine."},
        {"jira", true, "", "http://localhost:8080/mcp", std::nullopt},
        {"jira", true, "", "http://127.0.0.1/mcp", std::nullopt},
        {"jira", true, "", "https://", std::nullopt},
        {" Jira ", false, "npx", "", std::nullopt},
    };
    for (const Case& row : cases) {
        ConnectorDraft draft;
        draft.name = row.name;
        draft.transport = row.http ? Wire::McpTransport::http : Wire::McpTransport::stdio;
        draft.command = row.command;
        draft.url = row.url;
        EXPECT_EQ(draft.problem({"linear"}), row.problem) << row.name << " " << row.url;
    }
}

TEST(ConnectorDraft, RowsNeedValuesUnlessKept)
{
    ConnectorDraft draft(stdioConnector());
    EXPECT_EQ(draft.problem({}), std::nullopt);
    draft.secrets.push_back({QUuid::createUuid(), "", "", false});
    EXPECT_EQ(draft.problem({}), std::nullopt);
    draft.secrets.push_back({QUuid::createUuid(), "NEW_KEY", "", false});
    EXPECT_EQ(draft.problem({}), "NEW_KEY needs a value.");
    EXPECT_EQ(draft.problem(ConnectorRules::taken({stdioConnector(), httpConnector()}, draft.original)), "NEW_KEY needs a value.");
}

TEST(ConnectorRules, RowTextsAndSectionTitles)
{
    EXPECT_EQ(ConnectorRules::target(stdioConnector()), "npx -y mcp-atlassian");
    EXPECT_EQ(ConnectorRules::tags(stdioConnector()), " · 2 secrets set · tools allowed without asking");
    Wire::McpConnector one = httpConnector();
    one.headers.erase("X-Team");
    EXPECT_EQ(ConnectorRules::target(one), "https://mcp.example.com/mcp");
    EXPECT_EQ(ConnectorRules::tags(one), " · 1 secret set");
    Wire::McpConnector bare = stdioConnector();
    bare.command.reset();
    EXPECT_TRUE(ConnectorRules::target(bare).starts_with("''"));
    EXPECT_EQ(ConnectorRules::sectionTitle(0), "Connectors");
    EXPECT_EQ(ConnectorRules::sectionTitle(1), "1 connector");
    EXPECT_EQ(ConnectorRules::sectionTitle(3), "3 connectors");
    EXPECT_EQ(ConnectorRules::toolsFooter(""), ConnectorRules::toolsFooter("name"));
    EXPECT_TRUE(ConnectorRules::toolsFooter("Jira").starts_with("Its tools are mcp__jira__*"));
}

TEST(ConnectorRules, SavingFromTheFactorysCurrentList)
{
    const std::vector<Wire::McpConnector> current{stdioConnector(), httpConnector()};
    Wire::McpConnector edited = stdioConnector();
    edited.autoAllow = false;
    const auto kept = ConnectorRules::saved(current, std::string("jira"), edited);
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)[0], edited);
    EXPECT_EQ(kept->size(), 2u);
    const auto removed = ConnectorRules::saved(current, std::string("jira"), std::nullopt);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->size(), 1u);
    EXPECT_EQ(removed->front().name, "linear");
    Wire::McpConnector added;
    added.name = "docs";
    EXPECT_EQ(ConnectorRules::saved(current, std::nullopt, added)->back().name, "docs");
    EXPECT_FALSE(ConnectorRules::saved({httpConnector()}, std::string("jira"), edited).has_value());
    EXPECT_FALSE(ConnectorRules::saved({httpConnector()}, std::string("jira"), std::nullopt).has_value());
    const auto flipped = ConnectorRules::switched(current, "linear", false);
    EXPECT_TRUE(flipped[0].enabled);
    EXPECT_FALSE(flipped[1].enabled);
    EXPECT_EQ(ConnectorRules::taken(current, std::string("jira")), (std::set<std::string>{"linear"}));
}

} // namespace connectordrafttests
