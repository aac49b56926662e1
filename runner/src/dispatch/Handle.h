#pragma once
// `handle`: every text frame from the factory, decoded and routed to its work in the way its row in the
// kind table says: inline, in arrival order; in a task of its own; or on the blocking pool, whose answer
// is queued on the outbound channel. A kind whose module this build lacks gets its failure reply. `handle`
// never waits and never fails.
#include "agent_login/AgentLogin.h"
#include "connection/Sender.h"
#include "drafts/Draft.h"
#include "health/Capabilities.h"
#include "locks/Locks.h"
#include "mcp/Relay.h"
#include "ports/Watch.h"
#include "proof/Origin.h"
#include "proof_run/Prove.h"
#include "protocol/Inbound.h"
#include "proxy/Proxy.h"
#include "repos/Cloning.h"
#include "repos/Registry.h"
#include "runtime/PathLocks.h"
#include "runtime/TaskGroup.h"
#include "secrets/Request.h"
#include "sessions/Sessions.h"
#include "tasks/Jobs.h"
#include "tasks/Tokens.h"
#include "thumbs/Watched.h"
#include "update/AutoUpdate.h"
#include "update/Restart.h"
#include "usage/Store.h"
#include "worktrees/Registry.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace dispatch {

// The services the handlers are given, each module's handlers the few its `Needs` names: where tasks run,
// the one outbound channel (it only queues, from any thread), the session table, and the state of the
// services the handlers feed. Each member after the session table that a caller leaves out is a fresh one
// of its own.
struct Shared {
    boost::asio::any_io_executor executor;
    std::shared_ptr<connection::Sender> outbox;
    sessions::Sessions sessions;
    // The kinds that run in tasks of their own run here; the daemon's stop cancels and awaits them.
    std::shared_ptr<runtime::TaskGroup> tasks = std::make_shared<runtime::TaskGroup>(executor);
    // The thumbnail reporter's watch table, which "thumbs.watch" replaces.
    std::shared_ptr<thumbs::Table> thumbs = std::make_shared<thumbs::Table>();
    // The agents' usage readings and the usage reporter's requests ("usage.config", "usage.refresh").
    std::shared_ptr<usage::Store> usage = std::make_shared<usage::Store>(executor);
    // The machine's capability tags, which the hello carries.
    std::shared_ptr<capabilities::Current> capabilities = std::make_shared<capabilities::Current>(executor);
    // The repositories whose worktrees are reported, and the worktree reporter's wake-up.
    std::shared_ptr<worktrees::Registry> worktrees = std::make_shared<worktrees::Registry>(executor);
    // The repository roots, the repository reporter's wake-up and its flag that forces a report out.
    std::shared_ptr<repos::Registry> repos = std::make_shared<repos::Registry>();
    // Finding, fetching into and cloning the machine's checkouts, and sweeping the runner's clones, take turns.
    std::shared_ptr<repos::CloneLock> cloning = std::make_shared<repos::CloneLock>();
    // The token and secrets requests waiting for the factory's answers ("task.token", "secrets.reply").
    std::shared_ptr<tasks::Tokens> tokens = std::make_shared<tasks::Tokens>();
    std::shared_ptr<secrets::Requests> secrets = std::make_shared<secrets::Requests>();
    // The drafts running now, which "draft.cancel" stops.
    std::shared_ptr<drafts::Running> drafts = std::make_shared<drafts::Running>(worktrees, cloning, repos, tokens);
    // Raised when an agent sign-in has finished: the health reporter reads the agents again at once.
    std::shared_ptr<runtime::Wake> health_wake = std::make_shared<runtime::Wake>(executor);
    // The agent sign-ins under way, which "agent.login" starts and stops.
    std::shared_ptr<agent_login::Flows> logins = std::make_shared<agent_login::Flows>();
    std::shared_ptr<const update::Restart> restart = std::make_shared<update::Restart>();
    // The control plane task files are fetched from; none when the daemon could not tell it.
    std::optional<proof::Origin> origin;
    // The agents' tool calls waiting for the factory's answers, which "mcp.response" delivers.
    std::shared_ptr<mcp::Relay> tool_calls = std::make_shared<mcp::Relay>();
    // The tasks whose proof run is under way.
    std::shared_ptr<proof::Proving> proving = std::make_shared<proof::Proving>();
    // The machine's resource locks, which the hook socket serves.
    std::shared_ptr<locks::Locks> locks = locks::Locks::make();
    // The ports watcher's latest report, its wake and its resend flag.
    std::shared_ptr<ports::Watch> port_watch = std::make_shared<ports::Watch>(executor);
    // The HTTP requests relayed to the sessions' web apps, on the ports the watcher reports.
    std::shared_ptr<proxy::Proxy> proxy = std::make_shared<proxy::Proxy>(
        executor, outbox, tasks, [watch = port_watch](std::uint16_t port) { return watch->proxy_host(port); });
    // The self-updater; none where the runner does not update itself.
    std::shared_ptr<autoupdate::AutoUpdate> updater;
    // The jobs changing a worktree (finish, merge, hand-off, clean-up) take turns on it.
    std::shared_ptr<tasks::WorktreeJobs> worktree_jobs = std::make_shared<tasks::WorktreeJobs>(executor);
    // Preflights of one checkout take turns on its stamp file.
    std::shared_ptr<runtime::PathLocks> preflight_locks = std::make_shared<runtime::PathLocks>(executor);
};
BOOST_DESCRIBE_STRUCT(Shared, (), (executor, outbox, sessions, tasks, thumbs, usage, capabilities, worktrees, repos,
                                   cloning, tokens, secrets, drafts, health_wake, logins, restart, origin, tool_calls,
                                   proving, locks, port_watch, proxy, updater, worktree_jobs, preflight_locks))

namespace needs {

using Services = boost::describe::describe_members<Shared, boost::describe::mod_public>;

// Where in `Services` the service named like the member `Wanted` is; past the end when there is none.
template <class Wanted>
constexpr std::size_t position() {
    std::size_t at = 0;
    std::size_t found = boost::mp11::mp_size<Services>::value;
    boost::mp11::mp_for_each<Services>([&](auto service) {
        if (std::string_view(service.name) == std::string_view(Wanted::name)) found = at;
        ++at;
    });
    return found;
}

template <class Wanted>
struct Source {
    static_assert(position<Wanted>() < boost::mp11::mp_size<Services>::value,
                  "a handler's needs name only services the dispatcher holds");
    using type = boost::mp11::mp_at_c<Services, position<Wanted>()>;
};

template <class Needs, class... Wanted>
Needs fill(const Shared& shared, boost::mp11::mp_list<Wanted...>) {
    return Needs{shared.*Source<Wanted>::type::pointer...};
}

}  // namespace needs

// What a module's handlers are given: each member of its `Needs` copied from the service of the same name.
template <class Needs>
Needs given(const Shared& shared) {
    using Wanted = boost::describe::describe_members<Needs, boost::describe::mod_public>;
    return needs::fill<Needs>(shared, boost::mp11::mp_rename<Wanted, boost::mp11::mp_list>{});
}

// Decodes one text frame; a frame that does not decode is logged ("bad message from hub: ...") and dropped.
void handle(const Shared& shared, std::string_view text);
void handle(const Shared& shared, protocol::Inbound message);

}  // namespace dispatch
