#include "tasks/Forget.h"

#include "agent_sessions/AgentSessions.h"
#include "proof/Sweep.h"

#include <cstdlib>
#include <spdlog/spdlog.h>

namespace tasks {

void forget_proof(const Cleanup& cleanup) {
    agent_sessions::sweep(cleanup.cwd);
    const char* home = std::getenv("HOME");
    if (!home) return;
    auto removed = proof::forget_folder(home, cleanup.branch);
    if (!removed) spdlog::warn("task {}: couldn't remove its proof folder: {}", cleanup.taskId, removed.error().chain());
    else if (*removed) spdlog::info("task {}: removed its proof folder", cleanup.taskId);
}

}  // namespace tasks
