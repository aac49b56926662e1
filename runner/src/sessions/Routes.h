#pragma once
// The session kinds: opening, input, kill and capture run as tasks of their own (tmux and git may take a
// while); resize, replay and event subscriptions are quick and run inline, in arrival order with the
// terminal input around them. Each answers a failure with "session.error" for its session, a capture
// with an empty capture carrying the error.
#include "connection/Sender.h"
#include "proof/Origin.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "repos/Registry.h"
#include "runtime/PathLocks.h"
#include "secrets/Request.h"
#include "sessions/Sessions.h"
#include "repos/Cloning.h"
#include "tasks/Jobs.h"
#include "tasks/Tokens.h"
#include "worktrees/Registry.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <optional>
#include <tuple>

namespace sessions::routes {

// What the sessions handlers are given.
struct Needs {
    std::shared_ptr<connection::Sender> outbox;
    sessions::Sessions sessions;
    std::shared_ptr<worktrees::Registry> worktrees;
    std::shared_ptr<repos::Registry> repos;
    std::shared_ptr<repos::CloneLock> cloning;
    std::shared_ptr<tasks::Tokens> tokens;
    std::shared_ptr<secrets::Requests> secrets;
    std::optional<proof::Origin> origin;
    std::shared_ptr<tasks::WorktreeJobs> worktree_jobs;
    std::shared_ptr<runtime::PathLocks> preflight_locks;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox, sessions, worktrees, repos, cloning, tokens, secrets, origin, worktree_jobs,
                                  preflight_locks))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;
namespace msg = wire::message;

boost::asio::awaitable<void> open(Needs shared, const in::SessionOpen& m);
void resize(const Needs& shared, in::SessionResize m);
boost::asio::awaitable<void> kill(Needs shared, const in::SessionKill& m);
void replay(const Needs& shared, in::SessionReplay m);
void subscribe_events(const Needs& shared, in::SessionEventsSubscribe m);
boost::asio::awaitable<void> input(Needs shared, const in::SessionInput& m);
boost::asio::awaitable<void> capture(Needs shared, const in::SessionCapture& m);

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
    Row<in::SessionOpen, msg::SessionOpened, msg::SessionError>{.handler = &open,
                                                                 .failure = session_failure},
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
