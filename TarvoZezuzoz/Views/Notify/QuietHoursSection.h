#pragma once

// The member's quiet hours, edited here and kept by the factory for all their devices: a switch,
// one row per window with its days and times, the windows' time zone and whether it is quiet now.
// Every edit is one "quietHours.set" message. An edit that did not go out changes nothing here;
// one that went out shows at once and holds until the factory sends quiet hours again.

#include <TarvoKit/Wire/Members.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class AppState;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ZezuzozClient;

class QuietHoursSection final : public QWidget {
    Q_OBJECT

public:
    explicit QuietHoursSection(AppState& state, QWidget* parent = nullptr);

    // What the section shows: the edit sent and not yet answered, else the factory's.
    std::optional<Wire::QuietHours> shown() const;
    void commit(std::optional<Wire::QuietHours> hours);
    void refresh();

private:
    void followClient();
    QWidget* windowRow(std::size_t index, const Wire::QuietWindow& window, bool canDelete);

    AppState& m_state;
    std::optional<std::optional<Wire::QuietHours>> m_sent;
    QCheckBox* m_toggle;
    QLabel* m_detail;
    QPushButton* m_add;
    QWidget* m_windows;
    QVBoxLayout* m_windowRows;
    QComboBox* m_zone;
    QLabel* m_now;
    QPointer<ZezuzozClient> m_client;
    QMetaObject::Connection m_clientHours;
};
