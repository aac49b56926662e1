#pragma once
// The usage reporter: decides when each agent is probed, merges what the probes give into the store and
// sends the "usage" message when a reading is worth sending: at once when it changed (a tenth of a percent,
// a reset minute, the plan, the account), after each hello and on the factory's ask, and otherwise at most
// every five minutes while fresh readings keep coming.
#include "protocol/Outbound.h"
#include "usage/Store.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace usage {

inline constexpr std::chrono::seconds kUsagePeriod{60};

using Emit = std::function<void(protocol::Outbound)>;

// Whether `reading` goes out, given what was last sent for its agent (none yet: null).
bool worth_sending(const AgentUsage& reading, const AgentUsage* last, bool force, bool refreshed);

class Reporter {
public:
    Reporter(Store& store, Emit emit) : m_store(store), m_emit(std::move(emit)) {}

    // One cycle after a wait; `timer_ended` when the period passed rather than a wake.
    boost::asio::awaitable<void> cycle(bool timer_ended);
    // Waits and runs cycles until it is cancelled.
    boost::asio::awaitable<void> run();

private:
    boost::asio::awaitable<void> probe_claude(std::uint64_t now, bool refresh);
    boost::asio::awaitable<void> probe_codex(std::uint64_t now, bool refresh);
    void send(bool force, bool claude_refresh, bool codex_refresh);

    Store& m_store;
    Emit m_emit;
    std::map<std::string, AgentUsage> m_sent;
    std::uint64_t m_account_probe = 0;
    std::uint64_t m_usage_probe = 0;
    std::uint64_t m_codex_ask = 0;
};

// The reporter task: runs cycles over `store` until it is cancelled.
boost::asio::awaitable<void> report(std::shared_ptr<Store> store, Emit emit);

}  // namespace usage
