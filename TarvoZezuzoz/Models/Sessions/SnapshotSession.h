#pragma once

// The session a snapshot run's native window shows ("-window native"): a chat of machine "m",
// session "fixture", by "claude", whose events come from the run's fixture file ("-native-fixture",
// a JSON array of session events) with one thinking event after the first, numbered from 1.

#include <TarvoKit/Wire/SessionEvents.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SnapshotSession {

inline constexpr const char* machine = "m";
inline constexpr const char* session = "fixture";
inline constexpr const char* agent = "claude";
inline constexpr const char* epoch = "fixture";

// The events from the fixture file's text, none when there is no file. Text that is no JSON array of
// objects counts as no fixture events; when any event does not read as a session event, there are
// none at all.
std::vector<Wire::SessionEvent> events(const std::optional<std::string>& fixture);

} // namespace SnapshotSession
