#pragma once
// The session git reporter: every 5 seconds it reads the git state of each live session's folder and
// sends what changed since it last sent it, and every session's state on every 12th pass and after each
// hello (`Reporter::resend`).
#include "connection/Sender.h"
#include "git/Status.h"
#include "protocol/Outbound.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sessions {
class Sessions;
}

namespace git {

inline constexpr std::chrono::seconds INTERVAL{5};
inline constexpr std::uint64_t FULL_EVERY = 12;

// One listed session and its state as read in this pass (none when it could not be read).
struct Reading {
    wire::Uuid id;
    std::optional<GitState> state;
};

// The reporter's memory between passes: what it last sent for each session, its tick count and whether
// the next pass is to send everything again. The daemon owns the one reporter.
class Reporter {
public:
    // Makes the next pass full, from any thread: after each hello, the factory needs every state again.
    void resend();
    // Counts one tick; true when its pass is full (every 12th tick, or after `resend`, which this uses up).
    bool tick();
    // Takes one pass's readings, in session list order: the entries to send, in the same order. Sessions no
    // longer listed are forgotten.
    std::vector<protocol::GitReport> pass(const std::vector<Reading>& readings, bool full);

private:
    std::map<wire::Uuid, GitState> m_sent;
    std::uint64_t m_ticks = 0;
    std::atomic<bool> m_resend{false};
};

// The reporter task: runs for the life of the daemon, which owns `reporter`; the reports go to `outbox`.
boost::asio::awaitable<void> report(sessions::Sessions sessions, std::shared_ptr<connection::Sender> outbox,
                                    Reporter& reporter);

}  // namespace git
