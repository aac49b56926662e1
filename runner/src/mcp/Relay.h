#pragma once
// mcp::Relay: the daemon's end of the agents' tool calls. The hook socket hands each tool-call line to
// `forward`, which makes sure the call comes from a session this runner runs while the factory is
// connected, prepares the tools that carry local files, sends "mcp.request" and waits for the matching
// "mcp.response" (`resolve`). The connection reports its state through `set_connected`; a call waiting
// when the connection goes is answered at once.
//
// The connected flag and the table of waiting calls change together under one lock: a call is either in
// the table before a drain (which answers it) or sees the drain's flag and is refused, so no call can
// slip in beside a drain and wait its whole limit for an answer that cannot come.
#include "connection/Sender.h"
#include "proof/Origin.h"
#include "sessions/Sessions.h"

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace mcp {

// How long a call waits for the factory's answer.
inline constexpr std::chrono::seconds kFactoryAnswerLimit{60};

class Relay {
public:
    explicit Relay(std::chrono::steady_clock::duration limit = kFactoryAnswerLimit) : m_limit(limit) {}
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // Answers one tool call from the hook socket ({session, tool, args}) with {"result": ...} or
    // {"error": "..."}; never fails. The request goes out through `outbox`; task files in the answer are
    // fetched from `origin`.
    boost::asio::awaitable<boost::json::object> forward(sessions::Sessions sessions,
                                                        std::shared_ptr<connection::Sender> outbox,
                                                        std::optional<proof::Origin> origin, boost::json::value request);
    // Hands the factory's answer to the call waiting under `req_id`; an answer nobody waits for is dropped.
    void resolve(const std::string& req_id, std::optional<boost::json::value> result,
                 std::optional<std::string> error);
    // True right after a connection's hello went out; false whenever a connection attempt ends.
    void set_connected(bool connected);
    bool connected() const;
    // How many calls wait for the factory.
    std::size_t waiting() const;

    struct Waiter;

private:
    class Entry;

    std::chrono::steady_clock::duration m_limit;
    mutable std::mutex m_mutex;
    bool m_connected = false;
    std::map<std::string, std::shared_ptr<Waiter>> m_waiting;
};

}  // namespace mcp
