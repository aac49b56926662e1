#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Connectors/ConnectorSettings.h>
#include <TarvoZezuzoz/Views/Connectors/ConnectorSheet.h>
#include <TarvoZezuzoz/Views/Connectors/IntegrationSettings.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <boost/json.hpp>

namespace connectorpanestest {

using livetest::waitUntil;

Wire::McpConnector jira()
{
    Wire::McpConnector connector;
    connector.name = "jira";
    connector.command = "npx";
    connector.args = {"-y", "mcp-atlassian"};
    connector.env = {{"JIRA_API_TOKEN", ""}, {"JIRA_URL", ""}};
    connector.enabled = true;
    connector.autoAllow = true;
    return connector;
}

Wire::McpConnector linear()
{
    Wire::McpConnector connector;
    connector.name = "linear";
    connector.transport = Wire::McpTransport::http;
    connector.url = "https://mcp.example.com/mcp";
    connector.headers = {{"Authorization", ""}};
    connector.enabled = true;
    return connector;
}

Wire::Integration jiraIntegration()
{
    Wire::Integration integration;
    integration.kind = Wire::IntegrationKind::jira;
    integration.label = "Jira";
    integration.fields = {{"site", "Site", false, true, "Your Jira address."}, {"token", "API token", true, true, "The bot's token."}};
    integration.enabled = false;
    integration.values = {{"site", "acme.atlassian.net"}, {"token", "********"}};
    integration.webhookUrl = "/hooks/jira";
    integration.updatedBy = "mira";
    integration.updatedAt = 1;
    return integration;
}

class PanesTest : public statetest::StateFixture {
protected:
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    livetest::FakeSocket liveWith(std::string role)
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.me.role = std::move(role);
        first.connectors = std::vector{jira(), linear()};
        first.integrations = std::vector{jiraIntegration()};
        return live(std::move(first));
    }

    static std::vector<boost::json::object> framesOf(const livetest::FakeSocket& socket, std::string_view type)
    {
        std::vector<boost::json::object> found;
        for (const boost::json::value& frame : sent(socket))
            if (frame.is_object() && frame.as_object().contains("type") && frame.at("type") == boost::json::string_view(type.data(), type.size()))
                found.push_back(frame.as_object());
        return found;
    }

    template <class Pane>
    Pane& pane()
    {
        if (!m_pane) {
            m_pane = std::make_unique<Pane>(state());
            m_pane->resize(700, 700);
            m_pane->show();
            settle();
        }
        return static_cast<Pane&>(*m_pane);
    }

    std::unique_ptr<QWidget> m_pane;
};

TEST_F(PanesTest, ConnectorsSignedOutSaySo)
{
    auto& connectors = pane<ConnectorSettings>();
    EXPECT_EQ(connectors.findChild<QStackedWidget*>()->currentWidget()->objectName(), "connectors.notConnected");
    EXPECT_FALSE(connectors.findChild<QPushButton*>("connectors.add")->isVisible());
}

TEST_F(PanesTest, ConnectorRowsAndTheWholeListOnASwitch)
{
    livetest::FakeSocket socket = liveWith("admin");
    auto& connectors = pane<ConnectorSettings>();
    EXPECT_EQ(connectors.findChild<ThemedLabel*>("connectors.title")->text(), "2 connectors");
    auto* row = connectors.findChild<QWidget*>("connector.row.jira");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<ThemedLabel*>("connector.row.detail")->text(), "npx -y mcp-atlassian · 2 secrets set · tools allowed without asking");
    auto* toggle = connectors.findChild<QWidget*>("connector.row.linear")->findChild<QCheckBox*>("connector.row.enabled");
    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "connectors.save").size() == 1; }));
    const boost::json::object sent = framesOf(socket, "connectors.save").front();
    const auto& list = sent.at("connectors").as_array();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].at("enabled"), true);
    EXPECT_EQ(list[1].at("enabled"), false);
    EXPECT_EQ(list[1].at("url"), "https://mcp.example.com/mcp");
    EXPECT_FALSE(list[1].as_object().contains("command"));
}

TEST_F(PanesTest, EditingKeepsSecretsWriteOnlyAndTheSheetFollowsTheList)
{
    livetest::FakeSocket socket = liveWith("admin");
    auto& connectors = pane<ConnectorSettings>();
    connectors.findChild<QWidget*>("connector.row.jira")->findChild<QPushButton*>("connector.row.edit")->click();
    ConnectorSheet* sheet = connectors.sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->findChild<QLineEdit*>("connector.name")->isEnabled());
    EXPECT_EQ(sheet->findChild<QPushButton*>("connector.save")->text(), "Save");
    const auto values = sheet->findChildren<QLineEdit*>("connector.secret.value");
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0]->placeholderText(), "set");
    EXPECT_EQ(values[0]->text(), "");
    EXPECT_EQ(values[0]->echoMode(), QLineEdit::Password);
    QTest::keyClicks(values[1], "https://acme.atlassian.net");
    // Someone else's connector list arrives while the sheet is open: the sheet stays, typed text too.
    Wire::McpConnector docs;
    docs.name = "docs";
    docs.command = "uvx";
    deliver(socket, Wire::ServerToClientConnectorsUpdated{{jira(), linear(), docs}}, [&] { return client().connectors()->size() == 3; });
    settle();
    EXPECT_EQ_SOON(connectors.sheet(), sheet);
    EXPECT_EQ_SOON(values[1]->text(), "https://acme.atlassian.net");
    sheet->findChild<QPushButton*>("connector.save")->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "connectors.save").size() == 1; }));
    const boost::json::object saved = framesOf(socket, "connectors.save").front();
    const auto& list = saved.at("connectors").as_array();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].at("env"), (boost::json::object{{"JIRA_API_TOKEN", ""}, {"JIRA_URL", "https://acme.atlassian.net"}}));
    EXPECT_EQ(list[0].at("args"), (boost::json::array{"-y", "mcp-atlassian"}));
    EXPECT_EQ(list[2].at("name"), "docs");
    settle();
    EXPECT_EQ_SOON(connectors.sheet(), nullptr);
}

TEST_F(PanesTest, AddingValidatesAndDeletingAsksFirst)
{
    livetest::FakeSocket socket = liveWith("admin");
    auto& connectors = pane<ConnectorSettings>();
    connectors.findChild<QPushButton*>("connectors.add")->click();
    ConnectorSheet* sheet = connectors.sheet();
    ASSERT_NE(sheet, nullptr);
    auto* save = sheet->findChild<QPushButton*>("connector.save");
    EXPECT_EQ(save->text(), "Add");
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClicks(sheet->findChild<QLineEdit*>("connector.name"), "Linear");
    EXPECT_EQ(sheet->findChild<ThemedLabel*>("connector.problem")->text(), "There's already a connector named linear.");
    sheet->findChild<QLineEdit*>("connector.name")->clear();
    QTest::keyClicks(sheet->findChild<QLineEdit*>("connector.name"), "notes");
    sheet->findChild<QComboBox*>("connector.transport")->setCurrentIndex(1);
    QTest::keyClicks(sheet->findChild<QLineEdit*>("connector.url"), "http://notes.example.com/mcp");
    EXPECT_FALSE(save->isEnabled());
    sheet->findChild<QLineEdit*>("connector.url")->clear();
    QTest::keyClicks(sheet->findChild<QLineEdit*>("connector.url"), "https://notes.example.com/mcp");
    EXPECT_TRUE(save->isEnabled());
    sheet->reject();
    settle();
    EXPECT_SOON(framesOf(socket, "connectors.save").empty());

    connectors.findChild<QWidget*>("connector.row.linear")->findChild<QPushButton*>("connector.row.edit")->click();
    sheet = connectors.sheet();
    ASSERT_NE(sheet, nullptr);
    bool asked = false;
    sheet->confirmDelete = [&] {
        asked = true;
        return false;
    };
    sheet->findChild<QPushButton*>("connector.delete")->click();
    EXPECT_TRUE(asked);
    settle();
    EXPECT_SOON(framesOf(socket, "connectors.save").empty());
    sheet->confirmDelete = [] { return true; };
    sheet->findChild<QPushButton*>("connector.delete")->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "connectors.save").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "connectors.save").front().at("connectors").as_array().size(), 1u);
}

TEST_F(PanesTest, AnEditSavedOfflineStaysOpenWithWhatWasTyped)
{
    livetest::FakeSocket socket = liveWith("admin");
    auto& connectors = pane<ConnectorSettings>();
    connectors.findChild<QWidget*>("connector.row.jira")->findChild<QPushButton*>("connector.row.edit")->click();
    ConnectorSheet* sheet = connectors.sheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->findChildren<QLineEdit*>("connector.secret.value")[0], "new-token");
    socket.drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    sheet->findChild<QPushButton*>("connector.save")->click();
    settle();
    EXPECT_EQ_SOON(connectors.sheet(), sheet);
    EXPECT_EQ_SOON(sheet->draft().secrets[0].value, "new-token");
    ASSERT_SOON(state().toast().has_value());
    EXPECT_EQ_SOON(state().toast()->text, "You're offline: not sent");
}

TEST_F(PanesTest, ViewersSeeRowsButNoControls)
{
    livetest::FakeSocket socket = liveWith("member");
    auto& connectors = pane<ConnectorSettings>();
    EXPECT_FALSE(connectors.findChild<QPushButton*>("connectors.add")->isVisible());
    EXPECT_TRUE(connectors.findChild<ThemedLabel*>("connectors.caption")->isVisible());
    auto* row = connectors.findChild<QWidget*>("connector.row.jira");
    EXPECT_FALSE(row->findChild<QPushButton*>("connector.row.edit")->isVisible());
    EXPECT_FALSE(row->findChild<QCheckBox*>("connector.row.enabled")->isEnabled());
    emit state().script().posted("ConnectorSettings.demoEdit", QVariant(), QVariantMap{{"name", "jira"}});
    ASSERT_NE(connectors.sheet(), nullptr);
    EXPECT_EQ(connectors.sheet()->draft().original, "jira");
}

TEST_F(PanesTest, IntegrationSaveSendsTheDraftOverTheKeptValuesWithoutSecrets)
{
    livetest::FakeSocket socket = liveWith("admin");
    auto& integrations = pane<IntegrationSettings>();
    EXPECT_EQ(integrations.findChild<QStackedWidget*>()->currentWidget()->objectName(), "integrations.section");
    auto* row = integrations.findChild<QWidget*>("integration.jira");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<ThemedLabel*>("integration.status")->text(), "Off");
    row->findChild<QPushButton*>("integration.expand")->click();
    settle();
    EXPECT_SOON(row->findChild<QWidget*>("integration.details")->isVisible());
    auto* token = row->findChild<QLineEdit*>("integration.field.token");
    EXPECT_EQ(token->text(), "");
    EXPECT_EQ(token->placeholderText(), "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_TRUE(row->findChild<ThemedLabel*>("integration.webhook")->text().endsWith("/hooks/jira?secret=<webhook secret>"));
    row->findChild<QPushButton*>("integration.copy")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), row->findChild<ThemedLabel*>("integration.webhook")->text());
    auto* save = row->findChild<QPushButton*>("integration.save");
    EXPECT_EQ(save->text(), "Save and Turn On");
    QTest::keyClicks(row->findChild<QLineEdit*>("integration.field.site"), "x");
    save->click();
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "integrations.save").size() == 1; }));
    const boost::json::object sent = framesOf(socket, "integrations.save").front();
    EXPECT_EQ(sent.at("kind"), "jira");
    EXPECT_EQ(sent.at("enabled"), true);
    EXPECT_EQ(sent.at("values"), (boost::json::object{{"site", "acme.atlassian.netx"}}));
    // The draft stays until the factory's list comes back.
    EXPECT_TRUE(integrations.drafts().contains("jira"));
    Wire::Integration after = jiraIntegration();
    after.enabled = true;
    after.values["site"] = "acme.atlassian.netx";
    deliver(socket, Wire::ServerToClientIntegrationsUpdated{{after}}, [&] { return client().integrations()->front().enabled; });
    settle();
    EXPECT_SOON(!integrations.drafts().contains("jira"));
    EXPECT_EQ_SOON(row->findChild<ThemedLabel*>("integration.status")->text(), "Connected · no events yet");
}

// The time since an integration's last event is true as time goes by, not only when the factory
// last sent the list; the row is the same row after.
TEST_F(PanesTest, TheLastEventsAgeTicksOnWhileThePaneShows)
{
    clock.setWall(wallClock);
    const auto now = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count());
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Integration connected = jiraIntegration();
    connected.enabled = true;
    connected.lastEventAt = now - 120'000;
    first.integrations = std::vector{connected};
    live(std::move(first));
    auto& integrations = pane<IntegrationSettings>();
    ASSERT_SOON(integrations.findChild<QWidget*>("integration.jira"));
    QWidget* row = integrations.findChild<QWidget*>("integration.jira");
    const auto status = [&] { return row->findChild<ThemedLabel*>("integration.status")->text(); };
    EXPECT_EQ_SOON(status(), "Connected · last event 2 minutes ago");
    wallClock += std::chrono::minutes(10);
    clock.setWall(wallClock);
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ_SOON(status(), "Connected · last event 12 minutes ago");
    EXPECT_EQ(integrations.findChild<QWidget*>("integration.jira"), row);
}

TEST_F(PanesTest, ARefusedIntegrationSaveKeepsWhatWasTyped)
{
    livetest::FakeSocket socket = liveWith("admin");
    auto& integrations = pane<IntegrationSettings>();
    integrations.toggle("jira");
    auto* row = integrations.findChild<QWidget*>("integration.jira");
    QTest::keyClicks(row->findChild<QLineEdit*>("integration.field.token"), "fresh-token");
    socket.drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    integrations.save("jira");
    settle();
    EXPECT_EQ_SOON(integrations.drafts().at("jira").at("token"), "fresh-token");
    EXPECT_EQ_SOON(row->findChild<QLineEdit*>("integration.field.token")->text(), "fresh-token");
}

TEST_F(PanesTest, RendersThePanes)
{
    livetest::FakeSocket socket = liveWith("admin");
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("connectors-pane"), [&] {
        auto view = std::make_unique<ConnectorSettings>(state());
        view->resize(700, 500);
        return view;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("integrations-pane"), [&] {
        auto view = std::make_unique<IntegrationSettings>(state());
        view->toggle("jira");
        view->resize(700, 600);
        return view;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("connector-sheet"), [&] {
        return std::make_unique<ConnectorSheet>(ConnectorDraft(jira()), std::set<std::string>{"linear"},
                                                [](const std::optional<Wire::McpConnector>&) { return true; });
    }));
}

} // namespace connectorpanestest
