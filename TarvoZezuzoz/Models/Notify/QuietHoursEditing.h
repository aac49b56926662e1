#pragma once

// The quiet-hours editor's rules: the default windows, the limits it keeps (at most seven windows,
// the last one is removed by switching quiet hours off, a window keeps a day and never starts when
// it ends), and the words under the switch and under each window.

#include <TarvoKit/Wire/Members.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace QuietHoursEditing {

inline constexpr std::size_t maximumWindows = 7;

// Sunday to Thursday nights, 22:00 to 07:00.
Wire::QuietWindow nightWindow();
// Monday to Friday, 09:00 to 17:00.
Wire::QuietWindow dayWindow();
// Switched on in this zone: the night window alone.
Wire::QuietHours switchedOn(std::string timeZone);
// The window "Add Window" appends: the night one to an empty list, else the day one.
Wire::QuietWindow added(const Wire::QuietHours& hours);
bool canAdd(const Wire::QuietHours& hours);
bool canDelete(const Wire::QuietHours& hours);

// The window with the day ticked or unticked, days kept ascending; none when it would keep no day.
std::optional<Wire::QuietWindow> toggledDay(const Wire::QuietWindow& window, std::uint16_t day);
// The window with a new start or end; none when it would start when it ends.
std::optional<Wire::QuietWindow> withStart(const Wire::QuietWindow& window, std::uint16_t minutes);
std::optional<Wire::QuietWindow> withEnd(const Wire::QuietWindow& window, std::uint16_t minutes);

// "2 windows, America/New York".
std::string toggleDetail(const Wire::QuietHours& hours);
// The zone as shown: every "_" as a space.
std::string zoneLabel(std::string_view zone);
// The line under a window, or none.
std::optional<std::string> caption(const Wire::QuietWindow& window);
// "S", "M", "T", "W", "T", "F", "S".
std::string_view dayLetter(std::uint16_t day);

bool operator==(const Wire::QuietWindow& one, const Wire::QuietWindow& other);
bool same(const std::optional<Wire::QuietHours>& one, const std::optional<Wire::QuietHours>& other);

} // namespace QuietHoursEditing
