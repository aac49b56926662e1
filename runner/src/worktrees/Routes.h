#pragma once
// Removing a worktree the factory no longer needs. Not part of this build: the order is answered with
// "worktree.error" for its path.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <tuple>

namespace worktrees::routes {

namespace in = protocol::inbound;

inline std::optional<protocol::Outbound> remove_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto path = f.text("path");
    if (!path) return std::nullopt;
    return protocol::outbound::WorktreeError{*path, why.message, f.text("session")};
}

inline constexpr auto rows = std::tuple{
    protocol::Row<in::WorktreeRemove, protocol::outbound::WorktreeError>{.failure = remove_failure},
};

}  // namespace worktrees::routes
