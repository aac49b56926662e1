#pragma once
// "task.prove_checks": a checks job in a task of its own, which answers with one "task.checks_proved".
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <boost/asio/awaitable.hpp>
#include <spdlog/spdlog.h>
#include <tuple>

namespace proof_job::routes {

namespace in = protocol::inbound;

inline std::optional<protocol::Outbound> prove_checks_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto task = f.text("taskId");
    const auto job = f.text("jobId");
    if (!task || !job) return std::nullopt;
    return protocol::outbound::TaskChecksProved{*task, *job, f.text("head").value_or(""), false, {}, why.message};
}

inline void log_prove_checks(const in::TaskProveChecks& m) {
    spdlog::info("running task {}'s handed-off checks at {}", m.taskId, m.head);
}

boost::asio::awaitable<void> prove_checks(dispatch::Shared shared, const in::TaskProveChecks& m);

inline constexpr auto rows = std::tuple{
    protocol::Row<in::TaskProveChecks, protocol::outbound::TaskChecksProved>{
        .handler = &prove_checks, .failure = prove_checks_failure, .log = log_prove_checks},
};

}  // namespace proof_job::routes
