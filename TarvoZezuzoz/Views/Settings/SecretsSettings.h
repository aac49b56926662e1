#pragma once

// The Secrets pane: which secrets each repository's sessions get, by name, who set each and when.
// Their values never reach the app; they are set on the factory.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <memory>

class AppState;
class ClientFollow;
class QStackedWidget;
class SettingsRow;
class SettingsSection;

class SecretsSettings final : public QWidget {
    Q_OBJECT

public:
    explicit SecretsSettings(AppState& state, QWidget* parent = nullptr);
    ~SecretsSettings() override;
    void refresh();

private:
    AppState& m_state;
    QStackedWidget* m_body;
    QWidget* m_notConnected;
    SettingsSection* m_section;
    SettingsRow* m_none;
    std::unique_ptr<KeyedWidgets> m_rows;
    std::unique_ptr<ClientFollow> m_follow;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
