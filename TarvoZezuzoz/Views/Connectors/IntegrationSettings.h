#pragma once

// The integrations pane: where requests come into the factory from (Slack, Linear, Jira, Langfuse
// and any kind the factory adds). Each row shows its status and, expanded, its fields, the webhook
// address to give the outside service and, for an admin, Save. The pane keeps no copy of the
// integrations: the rows follow the factory's list, and typed edits stay until the factory's
// answer to their save comes back.

#include <TarvoZezuzoz/Models/Connectors/IntegrationRules.h>

#include <QWidget>

#include <map>
#include <set>
#include <string>
#include <vector>

class AppState;
class ClientFollow;
class ShownAges;
class IntegrationRow;
class QVBoxLayout;
class SettingsFactoryBody;
class ThemedLabel;

class IntegrationSettings final : public QWidget {
    Q_OBJECT

public:
    explicit IntegrationSettings(AppState& state, QWidget* parent = nullptr);
    ~IntegrationSettings() override;

    bool isAdmin() const;
    const std::set<std::string>& open() const { return m_open; }
    void toggle(const std::string& kind);
    const std::map<std::string, IntegrationRules::Values>& drafts() const { return m_drafts; }
    void setDraftValue(const std::string& kind, const std::string& field, const std::string& text);
    void revert(const std::string& kind);
    void save(const std::string& kind);
    void switchIntegration(const std::string& kind, bool enabled);
    std::optional<std::string> server() const;

private:
    void refresh();
    const Wire::Integration* integration(const std::string& kind) const;

    AppState& m_state;
    ClientFollow* m_schedule;
    ShownAges* m_ages;
    std::vector<Wire::Integration> m_seen;
    std::set<std::string> m_open;
    std::map<std::string, IntegrationRules::Values> m_drafts;
    // Saves that went out: their drafts give way to the factory's next list.
    std::set<std::string> m_sent;

    SettingsFactoryBody* m_body = nullptr;
    QWidget* m_section = nullptr;
    ThemedLabel* m_caption = nullptr;
    QVBoxLayout* m_rows = nullptr;
    std::map<std::string, IntegrationRow*> m_rowsByKind;
};
