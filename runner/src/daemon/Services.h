#pragma once
// The daemon's long-lived work, owned in one place: the session table's own tasks (the exit watcher,
// event tails), the reporters (git states, thumbnails), the start-up clean-up, the tasks of the requests
// being served and the connect loop. Each is started with what it needs, and `stop` ends them in the
// reverse order: first the connection, so nothing more comes in or goes out, then the requests in flight,
// the reporters, the clean-up and the session table's tasks. The agent sessions are not touched: they
// live on in the tmux server.
#include "connection/Outbox.h"
#include "daemon/Cleanup.h"
#include "daemon/ConnectLoop.h"
#include "dispatch/Handle.h"
#include "git/Reporter.h"
#include "runtime/TaskGroup.h"
#include "sessions/Sessions.h"
#include "update/AutoUpdate.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace runner {

// How long a stop waits, in all, for the daemon's work to end before it goes on without what is stuck.
inline constexpr std::chrono::milliseconds kStopGrace{3000};
// The part of it that the requests in flight get to end by themselves, their answers still sent.
inline constexpr std::chrono::milliseconds kRequestsGrace{1500};
// The part that the requests still at work then get to answer with their failure, once cut.
inline constexpr std::chrono::milliseconds kCutGrace{300};

class Services {
public:
    // `connection_executor` is the outbox's strand, where the connect loop runs; `outbox` is the outbound
    // channel that every service and handler sends on. `restart_refusal` says why this runner may not stop
    // itself for a restart, when it may not.
    Services(boost::asio::any_io_executor executor, boost::asio::any_io_executor connection_executor,
             std::shared_ptr<connection::Sender> outbox, sessions::Sessions sessions,
             std::optional<std::string> restart_refusal, std::optional<proof::Origin> origin);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // What every request's handler gets.
    const dispatch::Shared& shared() const { return m_shared; }
    git::Reporter& git_reporter() { return m_git; }
    Cleanup& cleanup() { return m_cleanup; }
    // What the connection is asked to leave by when the daemon stops.
    const std::shared_ptr<connection::Leaving>& leaving() const { return m_leaving; }

    // Makes the self-updater, which `start` starts; its tasks stop with the reporters.
    void updates(autoupdate::Setup setup);
    // Starts the exit watcher, the reporters, the self-updater and the clean-up of stale conversation records.
    void start();
    // Starts the capability reporter, once the first detection is stored.
    void report_capabilities();
    // Runs the connect loop until another runner takes this one's place, which stops the daemon with 0.
    void connect(Loop loop);
    // Asks the daemon to stop with an exit status, from any thread; the first status asked for wins.
    void end(int status);
    // Waits until the daemon is asked to stop; the exit status it was asked to stop with.
    boost::asio::awaitable<int> ended();
    // How the connection ends as the daemon stops: it leaves (a stop signal: the requests in flight end, or
    // are cut and answer with their failure, and their answers go out, what is queued is written and the
    // factory told goodbye), or it is dropped (a restart, a replacement).
    enum class Parting { leave, drop };
    // Parts from the factory as asked, then cancels everything in the order above and waits for it, at
    // most `grace` in all.
    boost::asio::awaitable<runtime::Stopped> stop(std::chrono::milliseconds grace, Parting parting = Parting::drop);

private:
    dispatch::Shared m_shared;
    git::Reporter m_git;
    runtime::TaskGroup m_reporters;
    Cleanup m_cleanup;
    runtime::TaskGroup m_connection;
    std::shared_ptr<connection::Leaving> m_leaving;
    boost::asio::experimental::concurrent_channel<void(boost::system::error_code, int)> m_ending;
};

}  // namespace runner
