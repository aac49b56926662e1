#pragma once

// The Secrets pane: which secrets each repository's sessions get, by name, who set each and when,
// and for an admin the form that sets one. A typed value lives only in its field until it is sent
// to the factory, which keeps it; the field is emptied once the message has gone, and no value is
// ever shown, kept or logged by the app.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QVariant>
#include <QWidget>

#include <memory>
#include <string>

class AppState;
class QComboBox;
class QLineEdit;
class QPushButton;
class SettingsFactoryBody;
class SettingsRow;
class SettingsSection;
class ShownAges;

class SecretsSettings final : public QWidget {
    Q_OBJECT

public:
    explicit SecretsSettings(AppState& state, QWidget* parent = nullptr);
    ~SecretsSettings() override;
    void refresh();

    // Sends the typed secret as "secrets.set"; the value field is emptied once it has gone.
    void setSecret();
    // Puts a listed secret's repository and name in the form, to type its new value.
    void replace(const std::string& repo, const std::string& name);
    // Asks first, then sends "secrets.delete"; the row goes when the factory's list comes.
    void remove(const std::string& repo, const std::string& name);

private:
    // The scripted demo's "SecretsSettings.demoAdd" readies the form for a new secret of the chosen
    // repository; "SecretsSettings.demoSave" fills it with the step's name and value and sets it.
    void demoPosted(const QString& name, const QVariant& object, const QVariantMap& details);
    QWidget* makeForm();
    QWidget* makeRow(const std::string& key);
    void check();

    AppState& m_state;
    SettingsFactoryBody* m_body;
    QWidget* m_connected;
    SettingsSection* m_section;
    SettingsRow* m_none;
    std::unique_ptr<KeyedWidgets> m_rows;
    SettingsSection* m_form = nullptr;
    QComboBox* m_repo = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_value = nullptr;
    SettingsRow* m_sendRow = nullptr;
    QPushButton* m_set = nullptr;
    ShownAges* m_ages = nullptr;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
