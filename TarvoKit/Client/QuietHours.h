#pragma once

// Evaluating an organisation's quiet hours: weekly wall-clock windows in one named time zone,
// read through the zone's rules so the end of quiet time is right across daylight-saving changes.

#include <TarvoKit/Wire/Members.h>

#include <chrono>
#include <optional>

namespace Wire {

// Whether the instant lies in quiet hours; never for an unknown zone or no windows.
bool isQuiet(const QuietHours& hours, std::chrono::system_clock::time_point at);
// When the quiet time covering the instant ends, or none when the instant is not quiet. Windows
// that meet or overlap are followed, at most 16 ahead.
std::optional<std::chrono::system_clock::time_point> quietUntil(const QuietHours& hours, std::chrono::system_clock::time_point at);

} // namespace Wire
