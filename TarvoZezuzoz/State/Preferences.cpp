// The goal page's preferences, the app's appearance and the notification snooze, kept across
// launches in the store named for each.

#include <TarvoZezuzoz/State/Preferences.h>

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>

#include <cctype>
#include <chrono>
#include <utility>

Preferences::Preferences(DefaultsStore& boardDefaults, DefaultsStore& appDefaults, Clock& clock, const TaskSource& taskSource, Moves moves)
    : m_boardDefaults(boardDefaults),
      m_appDefaults(appDefaults),
      m_clock(clock),
      m_taskSource(taskSource),
      m_moves(std::move(moves)),
      m_appearanceSetting(appDefaults)
{
    m_timelineShowsMerged = appDefaults.boolValue("timelineShowsMerged");
    m_goalScope = appDefaults.string("goalScope") == "all" ? GoalScope::all : GoalScope::following;
    m_notificationSnooze.enabled = appDefaults.storedBool(NotificationSnooze::enabledKey).value_or(true);
    if (const auto until = appDefaults.string(NotificationSnooze::snoozedUntilKey))
        m_notificationSnooze.snoozedUntil = NotificationSnooze::fromStoredText(*until);
    armSnoozeExpiry();

    m_boardHidesEmptyColumns = boardDefaults.boolValue("boardHidesEmptyColumns");
    m_goalTaskFilter = boardDefaults.string("goalTaskFilter") == "You" ? GoalTaskFilter::mine : GoalTaskFilter::everyone;
    const auto storedLayout = boardDefaults.string("goalLayout");
    setLayout(storedLayout ? goalLayoutFromRaw(*storedLayout).value_or(GoalLayout::board) : GoalLayout::board);
    connect(&m_appearanceSetting, &AppearanceSetting::changed, this, &Preferences::appearanceChanged);
}

void Preferences::setLayout(GoalLayout layout)
{
    assignTelling(*this, m_layout, layout, &Preferences::changed);
    m_boardDefaults.setString("goalLayout", rawValue(layout));
}

void Preferences::setTimelineShowsMerged(bool shows)
{
    assignTelling(*this, m_timelineShowsMerged, shows, &Preferences::changed);
    m_appDefaults.setBool("timelineShowsMerged", shows);
}

void Preferences::setBoardHidesEmptyColumns(bool hides)
{
    assignTelling(*this, m_boardHidesEmptyColumns, hides, &Preferences::changed);
    m_boardDefaults.setBool("boardHidesEmptyColumns", hides);
}

SessionViewMode Preferences::sessionViewMode() const
{
    return SessionViewModes::fromStored(m_appDefaults.string(SessionViewModes::key));
}

void Preferences::setSessionViewMode(SessionViewMode mode)
{
    if (mode == sessionViewMode() && m_appDefaults.contains(SessionViewModes::key))
        return;
    m_appDefaults.setString(SessionViewModes::key, SessionViewModes::rawValue(mode));
    emit sessionViewModeChanged(mode);
}

void Preferences::setGoalTaskFilter(GoalTaskFilter filter)
{
    assignTelling(*this, m_goalTaskFilter, filter, &Preferences::changed);
    m_boardDefaults.setString("goalTaskFilter", rawValue(filter));
}

GoalTaskScope Preferences::goalTaskScope(const std::string& goalID) const
{
    return {goalID, m_goalTaskFilter, m_taskSource.me()};
}

void Preferences::setGoalScope(GoalScope scope)
{
    assignTelling(*this, m_goalScope, scope, &Preferences::changed);
    m_appDefaults.setString("goalScope", scope == GoalScope::all ? "all" : "following");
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
    m_moves.showToast(std::move(text), icon, Palette::accent);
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
    DefaultsStore& app = m_appDefaults;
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
    Clock& clock = m_clock;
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
