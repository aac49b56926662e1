#pragma once
// "task.prove": a proof run in a task of its own, which answers with one "task.proved" (or, for a task
// whose run is already under way, not at all).
#include "connection/Sender.h"
#include "health/Capabilities.h"
#include "proof/Origin.h"
#include "proof_run/Prove.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "repos/Registry.h"
#include "sessions/Sessions.h"
#include "tasks/Tokens.h"

#include <boost/asio/awaitable.hpp>
#include <boost/describe/class.hpp>
#include <memory>
#include <optional>
#include <spdlog/spdlog.h>
#include <tuple>

namespace proof::routes {

// What the proof handlers are given.
struct Needs {
    std::shared_ptr<connection::Sender> outbox;
    sessions::Sessions sessions;
    std::shared_ptr<capabilities::Current> capabilities;
    std::shared_ptr<repos::Registry> repos;
    std::shared_ptr<tasks::Tokens> tokens;
    std::optional<proof::Origin> origin;
    std::shared_ptr<proof::Proving> proving;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox, sessions, capabilities, repos, tokens, origin, proving))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

inline std::optional<protocol::Outbound> prove_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    protocol::outbound::TaskProved reply;
    reply.taskId = *task;
    reply.error = why.message;
    return reply;
}

inline void log_prove(const in::TaskProve& m) { spdlog::info("checking task {} in {}", m.taskId, m.cwd); }

boost::asio::awaitable<void> prove(Needs shared, const in::TaskProve& m);

inline constexpr auto rows = std::tuple{
    Row<in::TaskProve, protocol::outbound::TaskProved>{
        .handler = &prove, .failure = prove_failure, .log = log_prove},
};

}  // namespace proof::routes
