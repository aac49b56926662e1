#pragma once

// The other GitHub accounts whose repositories the factory takes in, under the Repositories list.
// An admin approves another account or stops taking one in (after confirming); each change sends
// the whole list, and the rows follow the factory's answer. The field keeps its text until the
// change has gone out.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <memory>

class AppState;
class QLineEdit;
class QPushButton;
class SettingsRow;
class SettingsSection;

class OtherGitHubAccounts final : public QWidget {
    Q_OBJECT

public:
    explicit OtherGitHubAccounts(AppState& state, QWidget* parent = nullptr);
    ~OtherGitHubAccounts() override;

    void approve();
    void stop(const std::string& login);
    void refresh();

private:
    QWidget* makeOwner(const std::string& login);
    struct Step {
        QWidget* row = nullptr;
        QPushButton* open = nullptr;
    };
    Step makeStep(int number, const QString& title, const QString& detail);
    void showStep(Step& step, const QString& button, const std::string& link);

    AppState& m_state;
    SettingsSection* m_section;
    SettingsRow* m_none;
    std::unique_ptr<KeyedWidgets> m_owners;
    SettingsRow* m_approve;
    QLineEdit* m_adding;
    QPushButton* m_approveButton;
    Step m_settingsStep;
    Step m_installStep;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
