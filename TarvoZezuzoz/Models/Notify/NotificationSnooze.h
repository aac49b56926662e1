#pragma once

// Whether the person wants banners now: notifications switched on or off, and a snooze that ends
// by itself at a set time.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct NotificationSnooze {
    using TimePoint = std::chrono::system_clock::time_point;

    bool enabled = true;
    std::optional<TimePoint> snoozedUntil;

    bool isSnoozed(TimePoint now) const { return snoozedUntil && *snoozedUntil > now; }
    // Switched on and not snoozed.
    bool isActive(TimePoint now) const { return enabled && !isSnoozed(now); }
    // Tomorrow at 09:00 on the computer's local clock.
    static TimePoint tomorrowMorning(TimePoint now);

    // The app's defaults that keep the two switches.
    static constexpr std::string_view enabledKey = "notifyEnabled";
    static constexpr std::string_view snoozedUntilKey = "notifySnoozedUntil";
    // How a snooze end is kept in the app's defaults: an ISO 8601 moment in UTC to the millisecond.
    // None for a text that is no such moment.
    static std::string storedText(TimePoint moment);
    static std::optional<TimePoint> fromStoredText(std::string_view text);

    friend bool operator==(const NotificationSnooze&, const NotificationSnooze&) = default;
};
