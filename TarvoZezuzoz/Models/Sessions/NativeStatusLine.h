#pragma once

// What the chat view's status bar says: in a word whether the agent works, waits for the person or
// is idle, and what the last turn consumed.

#include <TarvoKit/Wire/SessionEvents.h>

#include <cstdint>
#include <optional>
#include <string>

namespace NativeStatusLine {

enum class Activity { working, waiting, idle };

// Finished, failed, interrupted, unknown and absent states all read as idle.
Activity activity(const std::optional<Wire::TurnState>& state);
const char* word(Activity activity);

// "Last turn · 31.7k in · 845 out · $0.12 · 1m 15s": tokens in count the cache reads and writes.
std::string describe(const Wire::TurnUsage& usage);
// Below 1000 in digits, else thousands with one decimal and "k".
std::string tokens(std::uint64_t count);
// Below a minute in seconds with one decimal, else whole minutes and seconds.
std::string duration(std::uint64_t milliseconds);
std::string cost(double dollars);

} // namespace NativeStatusLine
