#include "usage/Routes.h"


namespace usage::routes {

void configure(const Needs& shared, in::UsageConfig m) {
    shared.usage->claude_check.store(m.claudeCheck, std::memory_order_release);
}

void refresh(const Needs& shared, in::UsageRefresh m) { shared.usage->refresh_now(m.agent); }

}  // namespace usage::routes
