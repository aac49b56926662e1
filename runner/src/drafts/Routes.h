#pragma once
// Drafts: each "draft.run" becomes a task of its own that answers through its "draft.progress" lines and
// one "draft.done"; "draft.cancel" stops the draft with that id at once. A run that can't be read is
// answered with "draft.done" carrying the error.
#include "connection/Sender.h"
#include "drafts/Draft.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <boost/asio/awaitable.hpp>
#include <boost/describe/class.hpp>
#include <memory>
#include <spdlog/spdlog.h>
#include <tuple>

namespace drafts::routes {

// What the drafts handlers are given.
struct Needs {
    std::shared_ptr<connection::Sender> outbox;
    std::shared_ptr<drafts::Running> drafts;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox, drafts))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

inline std::optional<protocol::Outbound> run_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto id = f.text("id");
    if (!id) return std::nullopt;
    return protocol::outbound::DraftDone{*id, std::nullopt, why.message};
}

inline void log_run(const in::DraftRun& m) { spdlog::info("drafting {} with {}", m.id, m.agent); }

boost::asio::awaitable<void> start(Needs shared, const in::DraftRun& m);
void cancel(const Needs& shared, in::DraftCancel m);

inline constexpr auto rows = std::tuple{
    Row<in::DraftRun, protocol::outbound::DraftDone>{.handler = &start, .failure = run_failure,
                                                    .log = log_run},
    Row<in::DraftCancel>{.handler = &cancel, .waits = protocol::Waits::nobody},
};

}  // namespace drafts::routes
