#pragma once

// The Updates pane: the app's version and the state of its own update. On this desktop the app
// is updated with its package (apt or the AppImage's own updater), so the check and the release
// channel work only where the app carries an updater of its own (the update demo); elsewhere the
// pane says so and its controls stay off.

#include <QWidget>

class AppState;
class SettingsButtonRow;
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
    SettingsSection* m_app;
    SettingsButtonRow* m_check;
    SettingsSection* m_releases;
    SettingsToggle* m_automatic;
    SettingsPicker* m_channel;
};
