#pragma once

// The editor of one MCP connector, over a draft: name, how it runs (a local command or a server at
// a URL), its environment variables or headers (write-only: a stored value shows as "set"), and
// whether it is on and may run its tools without asking. The sheet follows the factory's list
// while open (a name taken meanwhile is refused) and stays open until its save has gone out.

#include <TarvoZezuzoz/Models/Connectors/ConnectorDraft.h>

#include <QDialog>

#include <functional>
#include <optional>
#include <set>
#include <string>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ThemedLabel;

class ConnectorSheet final : public QDialog {
    Q_OBJECT

public:
    // `done` gets the record to save, or none to delete; it says whether the change went out, and
    // the sheet closes only when it did.
    using Done = std::function<bool(const std::optional<Wire::McpConnector>&)>;
    ConnectorSheet(ConnectorDraft draft, std::set<std::string> taken, Done done, QWidget* parent = nullptr);

    const ConnectorDraft& draft() const { return m_draft; }
    void setTaken(std::set<std::string> taken);
    std::optional<std::string> problem() const { return m_draft.problem(m_taken); }
    // Asks before deleting: the person confirms in `confirmDelete`, which tests replace.
    std::function<bool()> confirmDelete;

private:
    // The sheet's parts, top to bottom; check() then sets what follows from the draft.
    void buildServer(QWidget& form, QVBoxLayout& column);
    void buildSecretsSection(QWidget& form, QVBoxLayout& column);
    void buildSwitches(QWidget& form, QVBoxLayout& column);
    QLayout* buildButtons();
    void connectEdits();
    void buildSecrets();
    void addSecretRow(const ConnectorDraft::Secret& secret);
    void transportPicked();
    void check();
    void save();
    void remove();

    ConnectorDraft m_draft;
    std::set<std::string> m_taken;
    Done m_done;

    QLineEdit* m_name = nullptr;
    QComboBox* m_transport = nullptr;
    QLineEdit* m_command = nullptr;
    QLineEdit* m_args = nullptr;
    QLineEdit* m_url = nullptr;
    QWidget* m_stdioFields = nullptr;
    QWidget* m_httpFields = nullptr;
    ThemedLabel* m_toolsFooter = nullptr;
    QLabel* m_secretsTitle = nullptr;
    QVBoxLayout* m_secretRows = nullptr;
    QPushButton* m_addSecret = nullptr;
    QCheckBox* m_enabled = nullptr;
    QCheckBox* m_autoAllow = nullptr;
    ThemedLabel* m_problem = nullptr;
    QPushButton* m_save = nullptr;
};
