#pragma once
// Opening a session: "session.open" runs as a task of its own (tmux and git may take a while). A task's
// session opens in the task's worktree with its prompt, images and secrets, a session asking for a worktree
// in a new one, any other in the folder as sent. A failure is answered with "session.error" for the session.
#include "connection/Sender.h"
#include "proof/Origin.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "repos/Cloning.h"
#include "repos/Registry.h"
#include "runtime/PathLocks.h"
#include "secrets/Request.h"
#include "sessions/Routes.h"
#include "sessions/Sessions.h"
#include "tasks/Jobs.h"
#include "tasks/Tokens.h"
#include "worktrees/Registry.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <optional>
#include <tuple>

namespace session_open::routes {

// What opening a session is given.
struct Needs {
    std::shared_ptr<connection::Sender> outbox;
    sessions::Sessions sessions;
    std::shared_ptr<worktrees::Registry> worktrees;
    std::shared_ptr<repos::Registry> repos;
    std::shared_ptr<repos::CloneLock> cloning;
    std::shared_ptr<tasks::Tokens> tokens;
    std::shared_ptr<secrets::Requests> secrets;
    std::optional<proof::Origin> origin;
    std::shared_ptr<tasks::WorktreeJobs> worktree_jobs;
    std::shared_ptr<runtime::PathLocks> preflight_locks;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox, sessions, worktrees, repos, cloning, tokens, secrets, origin, worktree_jobs,
                                  preflight_locks))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;
namespace msg = wire::message;

boost::asio::awaitable<void> open(Needs shared, const in::SessionOpen& m);

inline constexpr auto rows = std::tuple{
    Row<in::SessionOpen, msg::SessionOpened, msg::SessionError>{.handler = &open,
                                                                 .failure = sessions::routes::session_failure},
};

}  // namespace session_open::routes
