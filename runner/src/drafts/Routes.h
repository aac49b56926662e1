#pragma once
// Draft runs: an agent writes a draft in a folder of its own and the factory gets its output. Not part
// of this build: a run is answered with "draft.done" carrying the error; a cancel answers nothing.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <spdlog/spdlog.h>
#include <tuple>

namespace drafts::routes {

namespace in = protocol::inbound;

inline std::optional<protocol::Outbound> run_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto id = f.text("id");
    if (!id) return std::nullopt;
    return protocol::outbound::DraftDone{*id, std::nullopt, why.message};
}

inline void log_run(const in::DraftRun& m) { spdlog::info("drafting {} with {}", m.id, m.agent); }

inline constexpr auto rows = std::tuple{
    protocol::Row<in::DraftRun, protocol::outbound::DraftDone>{.failure = run_failure, .log = log_run},
    protocol::Row<in::DraftCancel>{.waits = protocol::Waits::nobody},
};

}  // namespace drafts::routes
