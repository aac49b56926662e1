#pragma once
// worktrees::Needs: what the dispatcher gives the worktree handlers: the services they use, and no more.
#include "connection/Sender.h"
#include "sessions/Sessions.h"
#include "worktrees/Registry.h"

#include <boost/describe/class.hpp>
#include <memory>

namespace worktrees {

struct Needs {
    std::shared_ptr<connection::Sender> outbox;
    sessions::Sessions sessions;
    std::shared_ptr<worktrees::Registry> worktrees;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox, sessions, worktrees))

}  // namespace worktrees
