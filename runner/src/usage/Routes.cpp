#include "usage/Routes.h"

#include "dispatch/Handle.h"

namespace usage::routes {

void configure(const dispatch::Shared&, in::UsageConfig m) {
    dispatch::claude_usage_check().store(m.claudeCheck, std::memory_order_release);
}

}  // namespace usage::routes
