#pragma once
// Asking the factory for a repository's secrets: the request goes out under a fresh reqId and waits in the
// daemon's `Requests` until the "secrets.reply" that echoes the id arrives, or until its time limit passes.
#include "base/Errors.h"
#include "protocol/Inbound.h"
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

namespace secrets {

// A repository's secrets, name to value.
using Values = std::map<std::string, std::string>;

// The factory would not release the secrets. Shown, it is the factory's reason exactly as given.
struct Refused {
    std::string message;
    std::optional<std::string> code;
};

// What a request comes back with: the values, the factory's refusal, or another failure.
using Answer = std::variant<Values, Refused, errors::Error>;

// Queues one message for the factory; never waits.
using Send = std::function<void(protocol::Outbound)>;

inline constexpr std::chrono::seconds kAnswerLimit{15};

// A secrets request to ask again after the next connection.
struct Pending {
    std::string task;
    std::string repo;
};

// One request waiting for its reply.
struct Waiter;

// The requests waiting for their reply, by reqId: one table for the daemon's life, which "secrets.reply"
// resolves. An entry lives from the request's sending until its reply arrives or its waiter gives up.
class Requests {
public:
    // Sends "secrets.request" for the repository (on behalf of the task, when there is one) and waits for
    // the answer, at most `limit`. Values received are remembered first, so that everything sent to the
    // factory afterwards has them masked. The table must outlive the wait.
    boost::asio::awaitable<Answer> request(Send send, std::optional<std::string> task, std::string repo,
                                           std::chrono::steady_clock::duration limit = kAnswerLimit);

    // Hands a reply to the request waiting under its reqId; a reply nobody waits for is dropped.
    void resolve(protocol::inbound::SecretsReply reply);

    // How many requests wait for their reply now.
    std::size_t waiting() const;

private:
    class Registration;

    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Waiter>> m_waiters;
};

}  // namespace secrets
