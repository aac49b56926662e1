#include <TarvoZezuzoz/Models/Connectors/IntegrationRules.h>

#include <gtest/gtest.h>

namespace integrationrulestests {

using IntegrationRules::Tone;
using IntegrationRules::Values;

Wire::Integration jira()
{
    Wire::Integration integration;
    integration.kind = Wire::IntegrationKind::jira;
    integration.label = "Jira";
    integration.fields = {{"site", "Site", false, true, "Your Jira address."},
                          {"token", "API token", true, true, "A token of the bot's account."},
                          {"project", "Project", false, false, "Only this project."},
                          {"label", "Label", false, false, "The factory's label."}};
    integration.enabled = true;
    integration.values = {{"site", "acme.atlassian.net"}, {"token", "********"}, {"label", "from-env"}};
    integration.fromEnv = {"label", "nothing"};
    integration.webhookUrl = "/hooks/jira";
    return integration;
}

std::string ago(std::uint64_t ms)
{
    return std::to_string(ms) + " ago";
}

TEST(IntegrationRules, StatusLinePrecedence)
{
    Wire::Integration integration = jira();
    EXPECT_EQ(IntegrationRules::status(integration, ago), (IntegrationRules::Status{"Connected · no events yet", Tone::muted}));
    integration.lastEventAt = 42;
    EXPECT_EQ(IntegrationRules::status(integration, ago).text, "Connected · last event 42 ago");
    integration.lastError = "";
    EXPECT_EQ(IntegrationRules::status(integration, ago), (IntegrationRules::Status{"Error: ", Tone::error}));
    integration.lastError.reset();
    integration.enabled = false;
    EXPECT_EQ(IntegrationRules::status(integration, ago), (IntegrationRules::Status{"Not set up", Tone::faint}));
    integration.updatedBy = "sanne";
    EXPECT_EQ(IntegrationRules::status(integration, ago), (IntegrationRules::Status{"Off", Tone::muted}));
}

TEST(IntegrationRules, SecretsAndEnvironmentValuesNeverGoBack)
{
    const Wire::Integration integration = jira();
    EXPECT_EQ(IntegrationRules::kept(integration), (Values{{"site", "acme.atlassian.net"}}));
    const auto flipped = IntegrationRules::switchedMessage(integration, false);
    EXPECT_FALSE(flipped.enabled);
    EXPECT_EQ(flipped.values, (Values{{"site", "acme.atlassian.net"}}));
    const auto saved = IntegrationRules::saveMessage(integration, {{"token", ""}, {"label", "mine"}, {"site", "new.atlassian.net"}});
    EXPECT_TRUE(saved.enabled);
    EXPECT_EQ(saved.values, (Values{{"label", "mine"}, {"site", "new.atlassian.net"}, {"token", ""}}));
    EXPECT_EQ(IntegrationRules::saveMessage(integration, {{"token", "fresh"}}).values.at("token"), "fresh");
}

TEST(IntegrationRules, InputsShowNoStoredSecret)
{
    const Wire::Integration integration = jira();
    const auto token = IntegrationRules::input(integration, integration.fields[1]);
    EXPECT_EQ(token.text, "");
    EXPECT_EQ(token.prompt, "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_EQ(token.help, "A token of the bot's account. Leave it blank to keep the one that's set.");
    EXPECT_EQ(IntegrationRules::input(integration, integration.fields[0]), (IntegrationRules::Input{"acme.atlassian.net", "Required", false, "Your Jira address."}));
    EXPECT_EQ(IntegrationRules::input(integration, integration.fields[2]).prompt, "Optional");
    const auto label = IntegrationRules::input(integration, integration.fields[3]);
    EXPECT_TRUE(label.fromEnvironment);
    EXPECT_EQ(label.text, "");
    EXPECT_EQ(label.prompt, "from-env");
    Wire::Integration fresh = jira();
    fresh.values.clear();
    EXPECT_EQ(IntegrationRules::input(fresh, fresh.fields[1]).prompt, "Required");
}

TEST(IntegrationRules, WebhookAddresses)
{
    Wire::Integration integration = jira();
    EXPECT_EQ(IntegrationRules::webhookURL(integration, std::string("https://factory.example.com//")),
              "https://factory.example.com/hooks/jira?secret=<webhook secret>");
    EXPECT_EQ(IntegrationRules::webhookURL(integration, std::nullopt), "/hooks/jira");
    integration.kind = Wire::IntegrationKind::slack;
    EXPECT_EQ(IntegrationRules::webhookURL(integration, std::string("https://f.example.com")), "https://f.example.com/hooks/jira");
    integration.webhookUrl = "https://hooks.example.com/x";
    EXPECT_EQ(IntegrationRules::webhookURL(integration, std::string("https://f.example.com")), "https://hooks.example.com/x");
}

TEST(IntegrationRules, SaveButtonAndEnvironmentNote)
{
    Wire::Integration integration = jira();
    EXPECT_EQ(IntegrationRules::environmentNote(integration), "Set by environment: Label. A value saved here wins over it.");
    integration.fromEnv = {"nothing"};
    EXPECT_EQ(IntegrationRules::environmentNote(integration), "Set by environment: . A value saved here wins over it.");
    integration.fromEnv.clear();
    EXPECT_EQ(IntegrationRules::environmentNote(integration), std::nullopt);
    EXPECT_EQ(IntegrationRules::saveLabel(integration), "Save");
    EXPECT_FALSE(IntegrationRules::saveEnabled(integration, {}));
    EXPECT_TRUE(IntegrationRules::saveEnabled(integration, {{"site", "x"}}));
    integration.enabled = false;
    EXPECT_EQ(IntegrationRules::saveLabel(integration), "Save");
    EXPECT_TRUE(IntegrationRules::saveEnabled(integration, {}));
    integration.updatedBy = "sanne";
    EXPECT_EQ(IntegrationRules::saveLabel(integration), "Save and Turn On");
}

} // namespace integrationrulestests
