#pragma once
// The session kinds: opening, input, kill and capture run as tasks of their own (tmux and git may take a
// while); resize, replay and event subscriptions are quick and run inline, in arrival order with the
// terminal input around them. Each answers a failure with "session.error" for its session, a capture
// with an empty capture carrying the error.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <tuple>

namespace sessions::routes {

namespace in = protocol::inbound;
namespace msg = wire::message;

boost::asio::awaitable<void> open(dispatch::Shared shared, const in::SessionOpen& m);
void resize(const dispatch::Shared& shared, in::SessionResize m);
boost::asio::awaitable<void> kill(dispatch::Shared shared, const in::SessionKill& m);
void replay(const dispatch::Shared& shared, in::SessionReplay m);
void subscribe_events(const dispatch::Shared& shared, in::SessionEventsSubscribe m);
boost::asio::awaitable<void> input(dispatch::Shared shared, const in::SessionInput& m);
boost::asio::awaitable<void> capture(dispatch::Shared shared, const in::SessionCapture& m);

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
    protocol::Row<in::SessionOpen, msg::SessionOpened, msg::SessionError>{.handler = &open,
                                                                           .failure = session_failure},
    protocol::Row<in::SessionResize>{.handler = &resize, .failure = session_failure},
    protocol::Row<in::SessionKill>{.handler = &kill, .failure = session_failure},
    protocol::Row<in::SessionReplay>{.handler = &replay, .failure = session_failure},
    protocol::Row<in::SessionEventsSubscribe, msg::SessionEvents>{
        .handler = &subscribe_events, .failure = session_failure, .stale_offline = true},
    protocol::Row<in::SessionInput>{.handler = &input, .failure = session_failure},
    protocol::Row<in::SessionCapture, protocol::outbound::SessionCaptured>{.handler = &capture,
                                                                            .failure = capture_failure},
};

}  // namespace sessions::routes
