#pragma once
// How a task job reaches the factory: its messages go out through `emit`, and its token and secrets
// requests wait for their replies in the daemon's tables, which the factory's answers resolve.
#include "secrets/Request.h"
#include "tasks/Tokens.h"

namespace tasks {

// Each table must outlive the job.
struct Factory {
    Emit emit;
    Tokens& tokens;
    secrets::Requests& secrets;
};

}  // namespace tasks
