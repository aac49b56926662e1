#pragma once

// The Updates pane: the app's version and the state of its own update. A copy installed in the
// person's own folder from a release updates itself; a copy the package manager installed is
// updated with its package. The subtitle says which, and where the copy does not update itself the
// pane says why and its controls stay off.

#include <QWidget>

class AppState;
class SettingsButtonRow;
class SettingsPane;
class SettingsPicker;
class SettingsSection;
class SettingsToggle;

class UpdateSettings final : public QWidget {
    Q_OBJECT

public:
    explicit UpdateSettings(AppState& state, QWidget* parent = nullptr);
    void refresh();

private:
    AppState& m_state;
    SettingsPane* m_pane;
    SettingsSection* m_app;
    SettingsButtonRow* m_check;
    SettingsSection* m_releases;
    SettingsToggle* m_automatic;
    SettingsPicker* m_channel;
};
