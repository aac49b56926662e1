#pragma once
// Removing a worktree the factory no longer needs: answered by "worktree.removed" when the order named a
// session, by "worktree.error" for its path when the worktree stays.
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "worktrees/Remove.h"

#include <spdlog/spdlog.h>

#include <tuple>

namespace worktrees::routes {

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

inline std::optional<protocol::Outbound> remove_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto path = f.text("path");
    if (!path) return std::nullopt;
    return protocol::outbound::WorktreeError{*path, why.message, f.text("session")};
}

inline void log_remove(const in::WorktreeRemove& m) {
    spdlog::info("removing worktree {}{}", m.path, m.force ? " (forced)" : "");
}

inline constexpr auto rows = std::tuple{
    Row<in::WorktreeRemove, protocol::outbound::WorktreeError>{
        .handler = &run_remove, .failure = remove_failure, .log = log_remove},
};

}  // namespace worktrees::routes
