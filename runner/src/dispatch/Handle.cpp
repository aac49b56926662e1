#include "dispatch/Handle.h"

#include "dispatch/Handlers.h"
#include "dispatch/Unavailable.h"
#include "overloaded.h"

#include <spdlog/spdlog.h>

namespace dispatch {

namespace in = protocol::inbound;
namespace out = protocol::outbound;

namespace {

// The INFO line written before the work of a kind starts.
void announce(const in::TaskFinish& m) { spdlog::info("finishing task {} in {}", m.taskId, m.cwd); }
void announce(const in::TaskHandoff& m) { spdlog::info("handing task {} off from {}", m.taskId, m.cwd); }
void announce(const in::TaskProve& m) { spdlog::info("checking task {} in {}", m.taskId, m.cwd); }
void announce(const in::TaskProveChecks& m) { spdlog::info("running task {}'s handed-off checks at {}", m.taskId, m.head); }
void announce(const in::DraftRun& m) { spdlog::info("drafting {} with {}", m.id, m.agent); }
void announce(const in::AgentLogin& m) {
    spdlog::info("the hub asked to {} {}'s sign-in", m.cancel ? "cancel" : "start", m.agent);
}
void announce(const in::TaskCleanup& m) { spdlog::info("cleaning up task {} in {}", m.taskId, m.cwd); }
void announce(const in::TaskImages& m) {
    spdlog::info("fetching {} asked image(s) for task {}", m.files.size(), m.taskId);
}
void announce(const in::TaskMergeCheck& m) {
    spdlog::info("checking whether task {} still merges into {}", m.taskId, m.base);
}
void announce(const in::TaskMerge& m) { spdlog::info("merging task {} into {}", m.taskId, m.base); }
void announce(const in::RunnerUpdate& m) {
    spdlog::info("the hub asked for an update to {}", m.version ? *m.version : "the latest release");
}
void announce(const auto&) {}

}  // namespace

std::atomic<bool>& claude_usage_check() {
    static std::atomic<bool> flag{true};
    return flag;
}

void handle(const Shared& shared, std::string_view text) {
    auto decoded = protocol::decode(text);
    if (!decoded.message) {
        spdlog::warn("bad message from hub: {}", decoded.error);
        return;
    }
    handle(shared, std::move(*decoded.message));
}

void handle(const Shared& shared, protocol::Inbound message) {
    std::visit(
        Overloaded{
            [](in::Unknown&) {},
            [&](in::UsageConfig& m) { claude_usage_check().store(m.claudeCheck, std::memory_order_release); },
            [&]<class Kind>(Kind& m) {
                announce(m);
                route(shared, std::move(m));
            },
        },
        message);
}

}  // namespace dispatch
