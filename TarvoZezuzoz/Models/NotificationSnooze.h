#pragma once

// Whether the person wants banners now: notifications switched on or off, and a snooze that ends
// by itself at a set time.

#include <chrono>
#include <optional>

struct NotificationSnooze {
    using TimePoint = std::chrono::system_clock::time_point;

    bool enabled = true;
    std::optional<TimePoint> snoozedUntil;

    bool isSnoozed(TimePoint now) const { return snoozedUntil && *snoozedUntil > now; }
    // Switched on and not snoozed.
    bool isActive(TimePoint now) const { return enabled && !isSnoozed(now); }
    // Tomorrow at 09:00 on the computer's local clock.
    static TimePoint tomorrowMorning(TimePoint now);

    friend bool operator==(const NotificationSnooze&, const NotificationSnooze&) = default;
};
