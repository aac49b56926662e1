#pragma once

// The General pane: how a clicked task opens, whether the launcher shows the factory's icon, and
// whether crash and error reports are sent. All three are settings of this computer, stored the
// moment a control changes; nothing here goes to the factory.

#include <TarvoZezuzoz/Views/Settings/OrgSettingsView.h>

#include <QWidget>

class AppState;
class SettingsPicker;
class SettingsToggle;

class GeneralSettings final : public QWidget {
    Q_OBJECT

public:
    // The maker's page on what error reports hold.
    static constexpr const char* reportsPage = "https://tarvo.dev/zezuzoz/error-reports";

    GeneralSettings(AppState& state, SettingsServices services, QWidget* parent = nullptr);

private:
    AppState& m_state;
    SettingsServices m_services;
};
