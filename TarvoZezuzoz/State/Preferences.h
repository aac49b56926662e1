#pragma once

// The person's preferences for what the pages show: the goal page's layout and filters, the goal
// scope, how live sessions show, light or dark, and whether desktop notifications are snoozed. Each
// is kept across launches in the store named for it.

#include <TarvoZezuzoz/Models/Goal/GoalLayout.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>
#include <TarvoZezuzoz/Models/Notify/NotificationSnooze.h>
#include <TarvoZezuzoz/Models/Sessions/SessionViewMode.h>
#include <TarvoZezuzoz/Platform/Appearance.h>
#include <TarvoZezuzoz/State/Toast.h>

#include <QObject>

#include <cstdint>
#include <string>

class Clock;
class DefaultsStore;
class TaskSource;

class Preferences final : public QObject {
    Q_OBJECT

public:
    enum class GoalScope { following, all };

    // What the whole state does and tells for this family, each named as on `AppState`.
    struct Moves {
        ShowToast showToast;
    };

    // Reads the stored preferences; it writes back only through the setters it calls. The goal page's
    // choices are kept in `boardDefaults`, the others in `appDefaults`.
    Preferences(DefaultsStore& boardDefaults, DefaultsStore& appDefaults, Clock& clock, const TaskSource& taskSource, Moves moves);

    GoalLayout layout() const { return m_layout; }
    // `AppState::setGoalLayout` also leaves the full task page.
    void setLayout(GoalLayout layout);
    bool timelineShowsMerged() const { return m_timelineShowsMerged; }
    void setTimelineShowsMerged(bool shows);
    bool boardHidesEmptyColumns() const { return m_boardHidesEmptyColumns; }
    void setBoardHidesEmptyColumns(bool hides);
    // How live sessions show, one choice for the whole app: every view of a session follows it.
    SessionViewMode sessionViewMode() const;
    void setSessionViewMode(SessionViewMode mode);
    GoalTaskFilter goalTaskFilter() const { return m_goalTaskFilter; }
    void setGoalTaskFilter(GoalTaskFilter filter);
    // What a goal's page shows under the current filter, "You" being the task source's `me()`.
    GoalTaskScope goalTaskScope(const std::string& goalID) const;
    GoalScope goalScope() const { return m_goalScope; }
    void setGoalScope(GoalScope scope);

    // Light or dark: the stored choice under "appearance" in the app-wide store. The theme follows
    // `appearanceSetting()`, so every way of changing the choice repaints the app.
    Appearance appearance() const { return m_appearanceSetting.value(); }
    // Stores the choice and says which it is.
    void setAppearance(Appearance appearance);
    AppearanceSetting& appearanceSetting() { return m_appearanceSetting; }

    // Switched on and not snoozed, unless the person said otherwise; a snooze ends by itself a
    // second after its end. Both switches are kept in the app's defaults across runs.
    const NotificationSnooze& notificationSnooze() const { return m_notificationSnooze; }
    void setNotificationSnooze(NotificationSnooze snooze);
    void snoozeNotifications(NotificationSnooze::TimePoint until);

signals:
    void changed();
    void appearanceChanged(Appearance appearance);
    void sessionViewModeChanged(SessionViewMode mode);
    void notificationsChanged();

private:
    void storeNotificationSnooze();
    void armSnoozeExpiry();

    DefaultsStore& m_boardDefaults;
    DefaultsStore& m_appDefaults;
    Clock& m_clock;
    const TaskSource& m_taskSource;
    Moves m_moves;
    AppearanceSetting m_appearanceSetting;
    GoalLayout m_layout = GoalLayout::board;
    bool m_timelineShowsMerged = false;
    bool m_boardHidesEmptyColumns = false;
    GoalTaskFilter m_goalTaskFilter = GoalTaskFilter::everyone;
    GoalScope m_goalScope = GoalScope::following;
    NotificationSnooze m_notificationSnooze;
    std::uint64_t m_snoozeSerial = 0;
};
