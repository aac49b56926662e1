#pragma once
// tasks::Needs: what the dispatcher gives the handlers of a task's git work: the services they use, and no more.
#include "connection/Sender.h"
#include "health/Capabilities.h"
#include "secrets/Request.h"
#include "sessions/Sessions.h"
#include "tasks/Jobs.h"
#include "tasks/Tokens.h"
#include "worktrees/Registry.h"

#include <boost/describe/class.hpp>
#include <memory>

namespace tasks {

struct Needs {
    std::shared_ptr<connection::Sender> outbox;
    sessions::Sessions sessions;
    std::shared_ptr<capabilities::Current> capabilities;
    std::shared_ptr<worktrees::Registry> worktrees;
    std::shared_ptr<tasks::Tokens> tokens;
    std::shared_ptr<secrets::Requests> secrets;
    std::shared_ptr<tasks::WorktreeJobs> worktree_jobs;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox, sessions, capabilities, worktrees, tokens, secrets, worktree_jobs))

}  // namespace tasks
