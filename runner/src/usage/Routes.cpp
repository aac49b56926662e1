#include "usage/Routes.h"

#include "dispatch/Handle.h"

namespace usage::routes {

void configure(const dispatch::Shared& shared, in::UsageConfig m) {
    shared.usage->claude_check.store(m.claudeCheck, std::memory_order_release);
}

void refresh(const dispatch::Shared& shared, in::UsageRefresh m) { shared.usage->refresh_now(m.agent); }

}  // namespace usage::routes
