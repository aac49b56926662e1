#pragma once
// Short-lived repository tokens: the runner keeps no GitHub credentials of its own and asks the factory for
// one whenever task work fetches from or pushes to GitHub. A request goes out under a fresh reqId and
// waits in the daemon's `Tokens` until the "task.token" that echoes the id arrives, or until its time limit
// passes.
#include "base/Errors.h"
#include "protocol/Outbound.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace tasks {

// Queues one message for the factory; never waits.
using Emit = std::function<void(protocol::Outbound)>;

inline constexpr std::chrono::seconds TOKEN_LIMIT{60};

// The factory's answer without its reqId.
struct TokenReply {
    std::optional<std::string> token;
    std::optional<std::string> error;
    std::optional<std::string> code;
    std::optional<std::string> settings_url;
};

struct Granted {
    std::string token;
    std::optional<std::string> settings_url;
};
// The factory's GitHub App cannot serve the repository; callers fall back or explain.
struct NotInstalled {
    std::string message;
};
using TokenOutcome = std::variant<Granted, NotInstalled, errors::Error>;

// What a reply means for its waiter.
TokenOutcome outcome_of(TokenReply reply);

// One request waiting for its reply.
struct TokenWaiter;

// The requests waiting for their reply, by reqId: one table for the daemon's life, which "task.token"
// resolves. An entry lives from just before the request leaves until its reply arrives or its waiter stops
// waiting, however that wait ends.
class Tokens {
public:
    // Sends "task.token_request" for owner/repo and waits for the answer, at most `limit`. The table must
    // outlive the wait.
    boost::asio::awaitable<TokenOutcome> request(std::optional<std::string> purpose, Emit emit, std::string task_id,
                                                 std::string owner, std::string repo,
                                                 std::chrono::steady_clock::duration limit = TOKEN_LIMIT);

    // Hands a reply to the request waiting under its reqId; a reply nobody waits for is dropped.
    void resolve(const std::string& req_id, TokenReply reply);

    // How many requests wait for their reply now.
    std::size_t waiting() const;

private:
    class Registration;

    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<TokenWaiter>> m_waiters;
};

}  // namespace tasks
