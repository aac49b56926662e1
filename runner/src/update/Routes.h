#pragma once
// Updating and restarting the runner. An update request goes to the self-updater, which answers with its
// own statuses. A restart is taken at once, in arrival order: a runner that its service manager would not
// start again answers why it cannot restart; any other stops shortly after, for the service to start it.
#include "connection/Sender.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "runtime/TaskGroup.h"
#include "update/AutoUpdate.h"
#include "update/Restart.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <spdlog/spdlog.h>
#include <tuple>

namespace update::routes {

// What the update handlers are given.
struct Needs {
    std::shared_ptr<connection::Sender> outbox;
    std::shared_ptr<runtime::TaskGroup> tasks;
    std::shared_ptr<const update::Restart> restart;
    std::shared_ptr<autoupdate::AutoUpdate> updater;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox, tasks, restart, updater))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

inline std::optional<protocol::Outbound> update_failure(const protocol::Known& f, const protocol::Failed& why) {
    return protocol::outbound::update_status(protocol::UpdateState::failed, f.text("version"), why.message);
}

inline std::optional<protocol::Outbound> restart_failure(const protocol::Known&, const protocol::Failed& why) {
    std::string message = "Can't restart: ";
    message += why.message;
    return protocol::outbound::RunnerRestartStatus{std::move(message)};
}

void restart(const Needs& shared, in::RunnerRestart m);
void update(const Needs& shared, in::RunnerUpdate m);

inline void log_update(const in::RunnerUpdate& m) {
    spdlog::info("the hub asked for an update to {}", m.version ? *m.version : "the latest release");
}

inline constexpr auto rows = std::tuple{
    Row<in::RunnerUpdate>{.handler = &update, .failure = update_failure, .log = log_update},
    Row<in::RunnerRestart>{.handler = &restart, .failure = restart_failure},
};

}  // namespace update::routes
