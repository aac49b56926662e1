#pragma once

// When a task's banner may be shown and what the notifications' state reads: the person's switch
// and snooze on this computer, the member's quiet hours from the factory, and the short time texts
// ("Snoozed until Tue 9:00 AM"). A snooze is judged against the real time, quiet hours against
// the time asked about.

#include <TarvoZezuzoz/Models/Notify/NotificationSnooze.h>

#include <TarvoKit/Wire/Members.h>

#include <optional>
#include <string>
#include <vector>

namespace NotifierRules {

using TimePoint = NotificationSnooze::TimePoint;

bool isOn(const NotificationSnooze& snooze, const std::optional<Wire::QuietHours>& quietHours, TimePoint now, TimePoint at);
bool isQuiet(const std::optional<Wire::QuietHours>& quietHours, TimePoint at);
std::optional<TimePoint> quietUntil(const std::optional<Wire::QuietHours>& quietHours, TimePoint at);

// The time of day in the locale's short form, with the short weekday before it unless it is today.
std::string untilText(TimePoint date, TimePoint now);
// "Notifications off", "Snoozed until …", "Quiet hours until …" or "Notifications on".
std::string statusText(const NotificationSnooze& snooze, const std::optional<Wire::QuietHours>& quietHours, TimePoint now);

// Whether a banner is shown now, and why not when it is not.
struct Gate {
    enum class Kind { post, held, frontmost };
    Kind kind = Kind::post;
    // The state text of a held banner.
    std::string reason;

    friend bool operator==(const Gate&, const Gate&) = default;
};
Gate gate(const NotificationSnooze& snooze, const std::optional<Wire::QuietHours>& quietHours, TimePoint now, bool frontmost);

// The banner's "Snooze 1 hour": an hour from now, unless the person switched notifications off,
// which a click on an older banner does not undo.
NotificationSnooze snoozedFromBanner(const NotificationSnooze& snooze, TimePoint now);

// The notification menu's entries, in order; none is ever disabled.
struct MenuEntry {
    enum class Action { snooze, turnOff, resume };
    std::string title;
    Action action = Action::snooze;
    // For a snooze: seconds from now, or none for tomorrow morning.
    std::optional<int> seconds;

    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};
std::vector<MenuEntry> menu(bool on);

} // namespace NotifierRules
