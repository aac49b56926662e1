#pragma once
// The thumbnail watch table: the sessions the factory named in its last "thumbs.watch", with what the
// reporter last captured of each, and the per-tick decision of which of them to capture.
#include <TarvoKit/Wire/ServerToRunnerToolOrders.h>
#include <TarvoKit/Wire/Strict/Uuid.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace thumbs {

using Clock = std::chrono::steady_clock;

// One session of a "thumbs.watch" as the factory names it.
using Watch = Wire::ServerToRunnerThumbWatch;

// A watch of the table's own: its session by UUID.
struct Wanted {
    wire::Uuid id;
    std::uint16_t lines = 14;
    bool history = false;
};

// The watches of a "thumbs.watch", in order; an id that is no UUID (the strict reader lets none through)
// names no session and is left out.
std::vector<Wanted> wanted(const std::vector<Watch>& sessions);
// The sessions a "thumbs.watch" wants whole again, by the same rule.
std::vector<wire::Uuid> fresh_ids(const std::vector<std::string>& fresh);

// At most this many sessions are watched; later entries of a "thumbs.watch" are ignored.
inline constexpr std::size_t MAX_WATCHES = 64;
inline constexpr std::uint16_t MAX_ROWS = 60;
inline constexpr std::uint16_t MAX_ROWS_WITH_HISTORY = 100;
// How often a watch is captured while its session writes or is busy, and otherwise.
inline constexpr Clock::duration ACTIVE_GAP = std::chrono::seconds(1);
inline constexpr Clock::duration IDLE_GAP = std::chrono::seconds(5);

// One watch and what its last capture saw.
struct Watched {
    std::uint16_t rows = 14;
    bool history = false;
    std::optional<std::uint64_t> last_hash;
    std::optional<Clock::time_point> captured_at;
    std::uint64_t seen_output = 0;
};

// "lines" of a watch: at least 1, at most 60, or 100 with history.
std::uint16_t clamp_rows(std::uint16_t lines, bool history);

// A watch chosen for capture this tick.
struct Due {
    wire::Uuid id;
    std::uint16_t rows = 0;
    bool history = false;
    std::uint64_t output = 0;
};

// A session's output count and 0 when idle, 1 when busy, 2 when it is not a live session.
using StateOf = std::function<std::pair<std::uint64_t, std::uint8_t>(const wire::Uuid&)>;

// Whether a watch is to be captured at `now`, given its session's output count and busy flag.
bool is_due(const Watched& watched, Clock::time_point now, std::uint64_t output, bool busy);

// The thumbnail reporter's watch table, fed by the factory's "thumbs.watch" from the connection and read
// by the reporter's passes. Its lock comes before the session table's.
struct Table {
    std::mutex mutex;
    // Absent at start and after a clear; present, possibly empty, after any "thumbs.watch".
    std::optional<std::map<wire::Uuid, Watched>> watches;

    // Replaces the watches with one "thumbs.watch". A watch named again with the same rows and history,
    // and not listed in `fresh`, keeps what its last capture saw.
    void watch(const std::vector<Wanted>& sessions, const std::vector<wire::Uuid>& fresh);
    // Forgets every watch, until the factory sends "thumbs.watch" again.
    void clear();
    // The watches due at `now`, in the table's order; watches of sessions that are not live are skipped.
    std::vector<Due> select_due(Clock::time_point now, const StateOf& state_of);
    // Records a finished capture on the entry for the id; true when the picture is to be sent (the entry is
    // still there and its picture changed).
    bool record(const Due& due, std::uint64_t hash, Clock::time_point now);
};

}  // namespace thumbs
