#pragma once
// Signing an agent command line in to its own service on the factory's request. Only codex can be signed
// in from here: `codex login --device-auth` runs in the user's login shell, the link and one-time code it
// prints go to the factory (which shows them to the person signing in), and the end of the command, a stop
// or the code's expiry ends the flow with a final status. Any other agent is told to sign in at a terminal.
#include "runtime/TaskGroup.h"
#include "runtime/Wake.h"

#include <TarvoKit/Wire/Machines.h>
#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace agent_login {

using Status = Wire::AgentLoginStatus;

// A flow's stop signal: a notification given while the flow is not waiting is kept for its next wait.
class Stop {
public:
    explicit Stop(boost::asio::any_io_executor executor) : m_signal(std::move(executor)) {}
    // From any thread.
    void notify();
    bool requested() const { return m_requested.load(); }
    boost::asio::awaitable<void> wait();

private:
    std::atomic<bool> m_requested{false};
    runtime::Wake m_signal;
};

// One flow under way: the status last reported and its stop signal.
struct Running {
    Status latest;
    std::shared_ptr<Stop> stop;
};

// The flows under way, one per agent name.
struct Flows {
    std::mutex mutex;
    std::unordered_map<std::string, Running> running;
};

// What runs: the login shell, as a login and interactive shell, running the sign-in with its errors on the
// same pipe as its output.
struct Command {
    std::string program;
    std::vector<std::string> args;
};
Command codex_command();

// What the sign-in printed that the person needs: the link, the code and how long the code lasts.
struct Found {
    std::string url;
    std::string code;
    std::chrono::seconds lifetime{0};
};
std::optional<Found> parse(std::string_view output);
std::string strip_ansi(std::string_view line);

struct Outcome {
    bool success = false;
    // The exit code, when the program exited rather than being ended by a signal.
    std::optional<int> code;
};
Status finished(const std::string& agent, const Outcome& outcome, std::string_view output);

using Report = std::function<void(const Status&)>;

// How long a flow waits for a code before it gives up.
inline constexpr std::chrono::seconds kCodeWait{900};

// Runs the command, reports the link and code once they are printed, and gives the final status once the
// process is gone.
boost::asio::awaitable<Status> drive(Command command, std::string agent, std::shared_ptr<Stop> stop, Report report,
                                     std::chrono::seconds code_wait = kCodeWait);

// Where a flow runs and what it tells: the table of flows, the task group the daemon's stop awaits, the
// session registry whose `emit` sends the reports, and what to do once a sign-in succeeded.
struct Context {
    boost::asio::any_io_executor executor;
    std::shared_ptr<Flows> flows;
    std::shared_ptr<runtime::TaskGroup> tasks;
    std::function<void(Status)> emit;
    std::function<void()> signed_in;
    std::function<Command()> command = codex_command;
    std::chrono::seconds code_wait = kCodeWait;
};

// Starts a flow for `agent`, or sends the status of the one under way. Never waits.
void start(const Context& context, std::string agent);
// Stops the flow of `agent`, when there is one; the flow reports it stopped.
void cancel(Flows& flows, std::string_view agent);

}  // namespace agent_login
