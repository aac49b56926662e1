#pragma once

// The Notifications pane: the banner switch and its snooze, the member's quiet hours (kept by the
// factory), and the count on the launcher. Freedesktop notifications ask no permission, so there
// is nothing to point at in the desktop's settings.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/Settings/OrgSettingsView.h>

#include <QWidget>

#include <memory>

class AppState;
class SettingsButtonRow;
class SettingsToggle;
class SettingsValueRow;
class QTimer;

class NotificationSettings final : public QWidget {
    Q_OBJECT

public:
    NotificationSettings(AppState& state, SettingsServices services, QWidget* parent = nullptr);
    ~NotificationSettings() override;

    void refresh();

private:
    AppState& m_state;
    SettingsServices m_services;
    SettingsToggle* m_enabled;
    SettingsValueRow* m_status;
    SettingsButtonRow* m_resume;
    QTimer* m_snoozeEnd;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
