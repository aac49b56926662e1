#pragma once
// costs::Ledger: each live session's token totals and cost, what was last sent of them and when, and the
// codex session file found for each codex session. Readings only ever add up: when an agent's totals drop
// (its conversation was cleared, so it counts afresh) the totals so far are kept as a finished segment
// and the new counts go on top of them. Any thread; the lock is held for map work only.
#include "runtime/Wake.h"

#include <TarvoKit/Wire/Strict/Uuid.h>
#include <TarvoKit/Wire/Usage.h>

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace costs {

inline constexpr std::uint64_t kSendGap = 30'000;

// Whether two readings of one session differ in what the factory shows: cost (to 1/10 000 of a dollar),
// token counts and model.
bool differs(const Wire::SessionCost& a, const Wire::SessionCost& b);
// The reading that is both: counts and cost added, the later model and time.
Wire::SessionCost added(const Wire::SessionCost& closed, const Wire::SessionCost& current);
// The newer of two readings of one conversation: the larger of each figure, the newer model when it has one.
Wire::SessionCost merged(const Wire::SessionCost& old, const Wire::SessionCost& fresh);
// Whether `fresh` counts less than `old` did: the agent started counting again.
bool dropped(const Wire::SessionCost& old, const Wire::SessionCost& fresh);

class Ledger {
public:
    explicit Ledger(boost::asio::any_io_executor executor) : wake(std::move(executor)) {}

    void keep(Wire::SessionCost reading);
    // The session's totals over all its segments.
    std::optional<Wire::SessionCost> latest(const wire::Uuid& session) const;
    std::optional<std::filesystem::path> rollout(const wire::Uuid& session) const;
    void set_rollout(const wire::Uuid& session, std::filesystem::path path);
    // Forgets the sessions not in `live`; the readings to send now (every one when `force`, else the new
    // ones and the changed ones last sent at least 30 s before `now`), recorded as sent at `now`.
    std::vector<Wire::SessionCost> due(const std::set<wire::Uuid>& live, bool force, std::uint64_t now);
    // Forgets the session: its last totals, if it has any.
    std::optional<Wire::SessionCost> take(const wire::Uuid& session);

    runtime::Wake wake;
    // Send every reading at the next cycle (set after each hello).
    std::atomic<bool> resend{false};

private:
    struct Entry {
        // The finished segments added up, and the segment being counted now.
        std::optional<Wire::SessionCost> closed;
        Wire::SessionCost current;
        Wire::SessionCost total() const;
    };
    struct Sent {
        Wire::SessionCost reading;
        std::uint64_t at = 0;
    };

    mutable std::mutex m_mutex;
    std::map<wire::Uuid, Entry> m_latest;
    std::map<wire::Uuid, Sent> m_sent;
    std::map<wire::Uuid, std::filesystem::path> m_rollouts;
};

}  // namespace costs
