#pragma once

// The member's quiet hours, edited here and kept by the factory for all their devices: a settings
// section whose card holds a switch, one row per window with its days and times, the windows' time
// zone and whether it is quiet now.
// Every edit is one "quietHours.set" message. An edit that did not go out changes nothing here;
// one that went out shows at once and holds until the factory sends quiet hours again.

#include <TarvoKit/Wire/Members.h>

#include <QWidget>

#include <optional>
#include <vector>

class AppState;
class QCheckBox;
class QComboBox;
class QPushButton;
class SettingsPicker;
class SettingsSection;
class SettingsToggle;
class SettingsValueRow;

class QuietHoursSection final : public QWidget {
    Q_OBJECT

public:
    explicit QuietHoursSection(AppState& state, QWidget* parent = nullptr);

    // What the section shows: the edit sent and not yet answered, else the factory's.
    std::optional<Wire::QuietHours> shown() const;
    void commit(std::optional<Wire::QuietHours> hours);
    void refresh();

private:
    QWidget* windowRow(std::size_t index, const Wire::QuietWindow& window, bool canDelete);

    AppState& m_state;
    std::optional<std::optional<Wire::QuietHours>> m_sent;
    SettingsSection* m_section;
    SettingsToggle* m_switch;
    QCheckBox* m_toggle;
    QPushButton* m_add;
    std::vector<QWidget*> m_windows;
    SettingsPicker* m_zoneRow;
    QComboBox* m_zone;
    SettingsValueRow* m_now;
};
