#pragma once

// The Account pane: who is signed in, to which factory and at what address, how the connection
// stands, the factory server's version and any newer one, and signing out. Switching or adding
// factories belongs to the factory menu at the top of the sidebar.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class AppState;
class QLabel;
class SettingsFactoryBody;
class QHBoxLayout;
class SettingsBlock;
class SettingsButtonRow;
class SettingsValueRow;
class ThemedLabel;

class AccountSettings final : public QWidget {
    Q_OBJECT

public:
    explicit AccountSettings(AppState& state, QWidget* parent = nullptr);
    ~AccountSettings() override;
    void refresh();

private:
    // The page's sections, top to bottom; refresh then sets their values.
    QWidget* buildMember();
    QWidget* buildFactory();
    QWidget* buildSignOut();

    AppState& m_state;
    SettingsFactoryBody* m_body;
    QWidget* m_connected;
    QHBoxLayout* m_avatarSlot;
    std::optional<std::string> m_avatarLogin;
    ThemedLabel* m_name;
    ThemedLabel* m_handle;
    SettingsValueRow* m_factory;
    SettingsValueRow* m_address;
    SettingsValueRow* m_status;
    SettingsValueRow* m_server;
    SettingsBlock* m_update;
    ThemedLabel* m_updateTitle;
    QLabel* m_updateHow;
    SettingsButtonRow* m_signOut;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
