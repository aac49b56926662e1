#pragma once
// The kinds of a session already open: input, kill and capture run as tasks of their own (tmux may take a
// while); resize, replay and event subscriptions are quick and run inline, in arrival order with the
// terminal input around them. Each answers a failure with "session.error" for its session, a capture
// with an empty capture carrying the error. Opening a session, which reaches the task work, worktrees and
// checkouts, is session_open's.
#include "connection/Sender.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "sessions/Sessions.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <optional>
#include <tuple>

namespace sessions::routes {

// What the sessions handlers are given.
struct Needs {
    std::shared_ptr<connection::Sender> outbox;
    sessions::Sessions sessions;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox, sessions))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;
namespace msg = wire::message;

void resize(const Needs& shared, in::SessionResize m);
boost::asio::awaitable<void> kill(Needs shared, const in::SessionKill& m);
void replay(const Needs& shared, in::SessionReplay m);
void subscribe_events(const Needs& shared, in::SessionEventsSubscribe m);
boost::asio::awaitable<void> input(Needs shared, const in::SessionInput& m);
boost::asio::awaitable<void> capture(Needs shared, const in::SessionCapture& m);

// The session an order names; the strict reader has checked that the id is a UUID.
inline wire::Uuid session_of(const std::string& id) { return wire::Uuid::parse(id).value(); }

// An opened session's answer carries its id inside the session.
inline std::optional<protocol::Outbound> session_failure(const protocol::Known& f, const protocol::Failed& why) {
    auto id = f.uuid("id");
    if (!id) id = f.uuid("session.id");
    if (!id) return std::nullopt;
    return msg::SessionError{id->text(), why.message};
}

inline std::optional<protocol::Outbound> capture_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    return protocol::outbound::SessionCaptured{*req, "", why.message};
}

inline constexpr auto rows = std::tuple{
    Row<in::SessionResize>{.handler = &resize, .failure = session_failure},
    Row<in::SessionKill>{.handler = &kill, .failure = session_failure},
    Row<in::SessionReplay>{.handler = &replay, .failure = session_failure},
    Row<in::SessionEventsSubscribe, msg::SessionEvents>{
        .handler = &subscribe_events, .failure = session_failure, .stale_offline = true},
    Row<in::SessionInput>{.handler = &input, .failure = session_failure},
    Row<in::SessionCapture, protocol::outbound::SessionCaptured>{.handler = &capture,
                                                                  .failure = capture_failure},
};

}  // namespace sessions::routes
