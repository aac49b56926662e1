// The goal page's preferences, the app's appearance and the notification snooze, kept across
// launches in the store named for each.

#include <TarvoZezuzoz/State/Preferences.h>

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>

#include <cctype>
#include <chrono>
#include <utility>

Preferences::Preferences(AppState& state) : m_state(state), m_appearanceSetting(state.appDefaults())
{
    DefaultsStore& app = state.appDefaults();
    DefaultsStore& board = state.boardDefaults();
    m_timelineShowsMerged = app.boolValue("timelineShowsMerged");
    m_goalScope = app.string("goalScope") == "all" ? GoalScope::all : GoalScope::following;
    m_notificationSnooze.enabled = app.storedBool(NotificationSnooze::enabledKey).value_or(true);
    if (const auto until = app.string(NotificationSnooze::snoozedUntilKey))
        m_notificationSnooze.snoozedUntil = NotificationSnooze::fromStoredText(*until);
    armSnoozeExpiry();

    m_boardHidesEmptyColumns = board.boolValue("boardHidesEmptyColumns");
    m_goalTaskFilter = board.string("goalTaskFilter") == "You" ? GoalTaskFilter::mine : GoalTaskFilter::everyone;
    const auto storedLayout = board.string("goalLayout");
    setLayout(storedLayout ? goalLayoutFromRaw(*storedLayout).value_or(GoalLayout::board) : GoalLayout::board);
    connect(&m_appearanceSetting, &AppearanceSetting::changed, this, &Preferences::appearanceChanged);
}

void Preferences::setLayout(GoalLayout layout)
{
    assignTelling(*this, m_layout, layout, &Preferences::changed);
    m_state.boardDefaults().setString("goalLayout", rawValue(layout));
}

void Preferences::setTimelineShowsMerged(bool shows)
{
    assignTelling(*this, m_timelineShowsMerged, shows, &Preferences::changed);
    m_state.appDefaults().setBool("timelineShowsMerged", shows);
}

void Preferences::setBoardHidesEmptyColumns(bool hides)
{
    assignTelling(*this, m_boardHidesEmptyColumns, hides, &Preferences::changed);
    m_state.boardDefaults().setBool("boardHidesEmptyColumns", hides);
}

SessionViewMode Preferences::sessionViewMode() const
{
    return SessionViewModes::fromStored(m_state.appDefaults().string(SessionViewModes::key));
}

void Preferences::setSessionViewMode(SessionViewMode mode)
{
    if (mode == sessionViewMode() && m_state.appDefaults().contains(SessionViewModes::key))
        return;
    m_state.appDefaults().setString(SessionViewModes::key, SessionViewModes::rawValue(mode));
    emit sessionViewModeChanged(mode);
}

void Preferences::setGoalTaskFilter(GoalTaskFilter filter)
{
    assignTelling(*this, m_goalTaskFilter, filter, &Preferences::changed);
    m_state.boardDefaults().setString("goalTaskFilter", rawValue(filter));
}

GoalTaskScope Preferences::goalTaskScope(const std::string& goalID) const
{
    return {goalID, m_goalTaskFilter, m_state.taskSource().me()};
}

void Preferences::setGoalScope(GoalScope scope)
{
    assignTelling(*this, m_goalScope, scope, &Preferences::changed);
    m_state.appDefaults().setString("goalScope", scope == GoalScope::all ? "all" : "following");
}

void Preferences::setAppearance(Appearance appearance)
{
    m_appearanceSetting.set(appearance);
    std::string text = "Theme: ";
    std::string name(rawValue(appearance));
    name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
    text += name;
    const char* icon = appearance == Appearance::system ? "circle.lefthalf.filled"
                       : appearance == Appearance::light ? "sun.max"
                                                         : "moon";
    m_state.showToast(std::move(text), icon, Palette::accent);
}

// Notifications ------------------------------------------------------------------------------------

void Preferences::setNotificationSnooze(NotificationSnooze snooze)
{
    const bool told = assignTelling(*this, m_notificationSnooze, std::move(snooze), &Preferences::notificationsChanged);
    storeNotificationSnooze();
    if (told)
        armSnoozeExpiry();
}

void Preferences::storeNotificationSnooze()
{
    DefaultsStore& app = m_state.appDefaults();
    app.setBool(NotificationSnooze::enabledKey, m_notificationSnooze.enabled);
    if (m_notificationSnooze.snoozedUntil)
        app.setString(NotificationSnooze::snoozedUntilKey, NotificationSnooze::storedText(*m_notificationSnooze.snoozedUntil));
    else
        app.removeObject(NotificationSnooze::snoozedUntilKey);
}

// The snooze ends a second after its end time, so that what reads the end before it ("Snoozed
// until 4:30 PM") is never seen past it. An end already past arms nothing.
void Preferences::armSnoozeExpiry()
{
    const std::uint64_t serial = ++m_snoozeSerial;
    Clock& clock = m_state.clock();
    if (!m_notificationSnooze.snoozedUntil || *m_notificationSnooze.snoozedUntil <= clock.wallNow())
        return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_notificationSnooze.snoozedUntil - clock.wallNow());
    clock.after(left + std::chrono::seconds(1), this, [this, serial] {
        if (serial == m_snoozeSerial)
            setNotificationSnooze(NotificationSnooze{m_notificationSnooze.enabled, std::nullopt});
    });
}

void Preferences::snoozeNotifications(NotificationSnooze::TimePoint until)
{
    setNotificationSnooze(NotificationSnooze{true, until});
}
