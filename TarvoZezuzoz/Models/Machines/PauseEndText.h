#pragma once

// When a timed pause of a local machine ends, as the display text the machine card shows after
// " until ". The local model keeps pause ends as texts, so the text is made when the pause begins.

#include <QDateTime>

#include <chrono>
#include <string>

namespace PauseEndText {

// The time of day of `end` in its own time zone: "1:15 AM".
std::string at(const QDateTime& end);
// One hour after `now`, in the local time zone.
std::string oneHourFrom(std::chrono::system_clock::time_point now);
std::string oneHourFrom(const QDateTime& now);

} // namespace PauseEndText
