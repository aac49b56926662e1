#pragma once
// "task.prove_checks": a checks job in a task of its own, which answers with one "task.checks_proved".
#include "connection/Sender.h"
#include "health/Capabilities.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "repos/Cloning.h"
#include "repos/Registry.h"
#include "secrets/Request.h"
#include "tasks/Tokens.h"

#include <boost/asio/awaitable.hpp>
#include <boost/describe/class.hpp>
#include <memory>
#include <spdlog/spdlog.h>
#include <tuple>

namespace proof_job::routes {

// What the proof job handlers are given.
struct Needs {
    std::shared_ptr<connection::Sender> outbox;
    std::shared_ptr<capabilities::Current> capabilities;
    std::shared_ptr<repos::Registry> repos;
    std::shared_ptr<repos::CloneLock> cloning;
    std::shared_ptr<tasks::Tokens> tokens;
    std::shared_ptr<secrets::Requests> secrets;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox, capabilities, repos, cloning, tokens, secrets))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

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

boost::asio::awaitable<void> prove_checks(Needs shared, const in::TaskProveChecks& m);

inline constexpr auto rows = std::tuple{
    Row<in::TaskProveChecks, protocol::outbound::TaskChecksProved>{
        .handler = &prove_checks, .failure = prove_checks_failure, .log = log_prove_checks},
};

}  // namespace proof_job::routes
