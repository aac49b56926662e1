#pragma once
// "task.prove": a proof run in a task of its own, which answers with one "task.proved" (or, for a task
// whose run is already under way, not at all).
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <boost/asio/awaitable.hpp>
#include <spdlog/spdlog.h>
#include <tuple>

namespace proof::routes {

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

boost::asio::awaitable<void> prove(dispatch::Shared shared, const in::TaskProve& m);

inline constexpr auto rows = std::tuple{
    protocol::Row<in::TaskProve, protocol::outbound::TaskProved>{
        .handler = &prove, .failure = prove_failure, .log = log_prove},
};

}  // namespace proof::routes
