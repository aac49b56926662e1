#pragma once
// An agent's sign-in, started or stopped by the factory. Nobody waits for an answer: the flow reports its
// own status as it goes.
#include "agent_login/AgentLogin.h"
#include "connection/Sender.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "runtime/TaskGroup.h"
#include "runtime/Wake.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/describe/class.hpp>
#include <memory>
#include <spdlog/spdlog.h>
#include <tuple>

namespace agent_login::routes {

// What the agent login handlers are given.
struct Needs {
    boost::asio::any_io_executor executor;
    std::shared_ptr<connection::Sender> outbox;
    std::shared_ptr<runtime::TaskGroup> tasks;
    std::shared_ptr<runtime::Wake> health_wake;
    std::shared_ptr<agent_login::Flows> logins;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (executor, outbox, tasks, health_wake, logins))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

void login(const Needs& shared, in::AgentLogin m);

inline void log_login(const in::AgentLogin& m) {
    spdlog::info("the hub asked to {} {}'s sign-in", m.cancel ? "cancel" : "start", m.agent);
}

inline constexpr auto rows = std::tuple{
    Row<in::AgentLogin>{.handler = &login, .waits = protocol::Waits::nobody, .log = log_login},
};

}  // namespace agent_login::routes
