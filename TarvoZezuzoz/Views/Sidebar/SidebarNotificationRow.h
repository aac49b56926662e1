#pragma once

// The line under the navigation rows while notifications are paused: snoozed (a click resumes them)
// or quiet hours (set on the factory, nothing to click). Absent otherwise, leaving no gap.

#include "SidebarRow.h"

#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>

#include <QTimer>

class AppState;
class SymbolView;
class ThemedLabel;

class SidebarNotificationRow final : public SidebarRow {
    Q_OBJECT

public:
    SidebarNotificationRow(AppState& state, QWidget* parent = nullptr);

    void refresh();
    const std::optional<SidebarRules::NotificationStatus>& status() const { return m_status; }

private:
    void resume();
    void refreshWhenQuietHoursEnd();

    AppState& m_state;
    SymbolView* m_symbol;
    ThemedLabel* m_text;
    std::optional<SidebarRules::NotificationStatus> m_status;
    QTimer m_quietEnd;
};
