#pragma once

// The sample organisation's recurring and one-off scheduled runs, and what the factory does with a
// run that demo mode saves, pauses, starts or deletes: the runs change here as the factory would
// change its own, so the runs sheet works the same way without one.

#include <TarvoKit/Wire/Planning.h>

#include <QTimeZone>

#include <cstdint>
#include <string>
#include <vector>

namespace SampleRecurring {

// The sample goals' runs, planned from `now` in the zone.
std::vector<Wire::Recurring> runs(std::uint64_t now, const QTimeZone& zone);

// A new run (empty id or an id not listed yet) is added under `by`, a known one replaced; its next
// start is planned from `now`.
void save(std::vector<Wire::Recurring>& runs, Wire::Recurring run, std::uint64_t now, const QTimeZone& zone, const std::string& by);
// Pausing stops a run's planning; resuming plans its next start from `now`.
void pause(std::vector<Wire::Recurring>& runs, const std::string& id, bool paused, std::uint64_t now, const QTimeZone& zone);
// Starts a run's task now: a repeating run notes when and keeps its schedule; a one-off run has run
// and is removed.
void runNow(std::vector<Wire::Recurring>& runs, const std::string& id, std::uint64_t now);
void remove(std::vector<Wire::Recurring>& runs, const std::string& id);

} // namespace SampleRecurring
