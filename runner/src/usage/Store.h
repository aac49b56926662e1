#pragma once
// usage::Store: the latest usage reading of each agent, the accounts last read from the agents, and the
// requests that steer the usage reporter (flags and its wake). Written by the probes, the status-line
// path and the factory's settings from any thread; read and sent by the reporter alone. Each lock is
// held for a copy or an update only, and never two at once.
#include "runtime/Wake.h"
#include "usage/Records.h"

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace usage {

// The account an agent is signed in with and its plan.
using SignedIn = std::pair<Account, std::optional<std::string>>;

class Store {
public:
    explicit Store(boost::asio::any_io_executor executor) : wake(std::move(executor)) {}

    // Merges a claude reading taken at `now`: it takes the remembered account and plan where it has none,
    // and keeps the stored model-scoped windows it lacks until they reset. An older reading changes nothing.
    void keep_claude(AgentUsage reading, std::uint64_t now);
    // Merges a codex reading: the remembered account where it has none, the stored reset credits where it
    // has none. An older reading changes nothing.
    void keep_codex(AgentUsage reading);
    // Remembers claude's account and puts it (and its plan, present or not) on the stored claude reading.
    void remember_claude(const SignedIn& signed_in);
    void remember_codex(const Account& account);
    // Every stored reading, by agent name.
    std::map<std::string, AgentUsage> latest() const;
    std::optional<AgentUsage> latest(const std::string& agent) const;

    // The factory's ask for a fresh reading of one agent; any other name does nothing.
    void refresh_now(std::string_view agent);
    // A codex hook event: the codex app-server is to be asked soon, its files read when it says nothing.
    void codex_active();

    runtime::Wake wake;
    // Send every stored reading at the next cycle (set after each hello).
    std::atomic<bool> resend{false};
    std::atomic<bool> refresh_claude{false};
    std::atomic<bool> refresh_codex{false};
    // Whether the periodic claude usage probe may run ("usage.config").
    std::atomic<bool> claude_check{true};
    std::atomic<bool> ask{true};
    std::atomic<bool> scan{true};

private:
    mutable std::mutex m_latest_mutex;
    std::map<std::string, AgentUsage> m_latest;
    mutable std::mutex m_accounts_mutex;
    std::optional<SignedIn> m_claude;
    std::optional<Account> m_codex;
};

}  // namespace usage
