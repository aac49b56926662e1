#pragma once

// The connectors pane of the settings window: the organisation's MCP connectors as the factory
// holds them, and for an admin the means to add, edit, switch and delete them. Nothing changes
// here before the factory says so: every change sends the whole list and the rows follow the
// factory's next list.

#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>
#include <string>

#include <TarvoZezuzoz/Views/Connectors/ConnectorSheet.h>

#include <TarvoKit/Wire/Connectors.h>

class AppState;
class ClientFollow;
class QPushButton;
class QVBoxLayout;
class SettingsFactoryBody;
class ThemedLabel;
struct ConnectorRow;

class ConnectorSettings final : public QWidget {
    Q_OBJECT

public:
    explicit ConnectorSettings(AppState& state, QWidget* parent = nullptr);
    ~ConnectorSettings() override;

    bool isAdmin() const;
    // The open editor, if any.
    ConnectorSheet* sheet() const { return m_sheet; }
    void edit(const ConnectorDraft& draft);

private:
    void refresh();
    bool send(std::vector<Wire::McpConnector> connectors);
    bool saveFromSheet(const std::optional<std::string>& original, const std::optional<Wire::McpConnector>& record);
    void switchConnector(const std::string& name, bool enabled);
    const std::vector<Wire::McpConnector>& connectors() const;

    AppState& m_state;
    ClientFollow* m_schedule;
    QPointer<ConnectorSheet> m_sheet;

    QPushButton* m_add = nullptr;
    SettingsFactoryBody* m_body = nullptr;
    QWidget* m_section = nullptr;
    ThemedLabel* m_sectionTitle = nullptr;
    ThemedLabel* m_caption = nullptr;
    QWidget* m_empty = nullptr;
    ThemedLabel* m_emptyDetail = nullptr;
    QVBoxLayout* m_rows = nullptr;
    std::map<std::string, ConnectorRow*> m_rowsByName;
};
