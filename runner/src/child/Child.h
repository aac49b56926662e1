#pragma once
// child::Child: an outside program the runner starts and talks to asynchronously (the agents' command
// lines, their probes). Its pipes are asio descriptors on the caller's executor; it is killed (with its
// process group when it has one of its own, with all it started when it has a keeper) and reaped when its
// owner lets go of it early, so no probe outlives the work that asked for it.
#include "base/Errors.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace child {

struct Spec {
    // The program first; a name without a slash is looked up on PATH.
    std::vector<std::string> argv;
    std::optional<std::filesystem::path> cwd;
    // Variables taken out of the child's environment, and variables set in it (replacing the runner's).
    std::vector<std::string> unset;
    std::vector<std::pair<std::string, std::string>> set;
    // Standard input is a pipe when true, else the null device.
    bool input = false;
    // Standard error is a pipe when true, else the null device.
    bool errors = true;
    // The child leads a process group of its own, which a kill ends whole.
    bool own_group = false;
    // The child leads a session of its own, and so a process group, with no controlling terminal: an
    // interactive shell in it never stops to wait for the runner's terminal.
    bool own_session = false;
    // Every process the child starts ends when it does, or when it is killed, whatever it does to its
    // environment, process group or session: a keeper process of its own is their subreaper and ends them.
    bool descendants_end_with_it = false;
};

// How a finished program ended and what it wrote.
struct Finished {
    // The exit code, or -1 when a signal ended it.
    int status = -1;
    std::string out;
    std::string err;
    bool success() const { return status == 0; }
};

class Child {
public:
    static errors::Result<Child> start(const boost::asio::any_io_executor& executor, const Spec& spec);
    Child(Child&& other) noexcept;
    Child& operator=(Child&&) = delete;
    Child(const Child&) = delete;
    ~Child();

    boost::asio::posix::stream_descriptor& input() { return m_input; }
    boost::asio::posix::stream_descriptor& output() { return m_output; }
    boost::asio::posix::stream_descriptor& errors() { return m_errors; }
    pid_t pid() const { return m_pid; }
    // The signal that ended the program, once it was reaped; none when it exited on its own.
    std::optional<int> signal() const { return m_signal; }

    // Waits for the program to end and reaps it: its exit code, or -1 for a signal.
    boost::asio::awaitable<int> wait();
    // SIGKILL to the child (its whole group when it leads one; it and all it started when it has a keeper);
    // it is reaped by `wait` or on destruction.
    void kill();

private:
    Child(boost::asio::any_io_executor executor, pid_t pid, int pidfd, bool own_group, int keeper_control);
    void reap_blocking();

    // The child's pid; with a keeper, the keeper's, which ends as the program did.
    pid_t m_pid = -1;
    bool m_own_group = false;
    // The runner's end of the keeper's control pipe, whose closing ends the program and all it started.
    int m_keeper_control = -1;
    bool m_reaped = false;
    int m_status = -1;
    std::optional<int> m_signal;
    boost::asio::posix::stream_descriptor m_input;
    boost::asio::posix::stream_descriptor m_output;
    boost::asio::posix::stream_descriptor m_errors;
    boost::asio::posix::stream_descriptor m_exited;
};

// Reads a pipe to its end, or until `most` bytes came: a program that writes more then waits on its full
// pipe. A read error ends the reading with what was read.
boost::asio::awaitable<std::string> read_all(boost::asio::posix::stream_descriptor& pipe,
                                             std::size_t most = std::string::npos);

// How a program run under a limit went: what it finished with, nothing when it could not start or ran
// past the limit, and whether it did (it was then killed).
struct Ran {
    std::optional<Finished> finished;
    bool late = false;
};

// Starts the program, reads both outputs to their ends and waits for it, within `limit` from the start.
boost::asio::awaitable<Ran> run_within(Spec spec, std::chrono::steady_clock::duration limit);
// The most of each output a probe keeps: an answer is a few lines, and a program that writes on and on
// (a stand-in that floods, a wrong program on PATH) must not fill the runner's memory nor busy it reading.
inline constexpr std::size_t kProbeAnswerBytes = 65536;

// A question put to an outside program (an agent's version, its sign-in), run as `run_within` runs it, in a
// session of its own whose process group the limit ends whole, with no input, and, when it is given no folder,
// in a private empty one removed after it: a program that does more than answer can neither write in the
// runner's folder nor wait on its input nor outlive the question: when it is over, every process it started is
// ended, whatever it did to its environment, group or session (`descendants_end_with_it`). One that writes more than
// kProbeAnswerBytes on an output waits on it until the limit ends it, and so gives no answer.
boost::asio::awaitable<Ran> probe(Spec spec, std::chrono::steady_clock::duration limit);
// The same, when it does not matter why nothing came.
boost::asio::awaitable<std::optional<Finished>> run(Spec spec, std::chrono::steady_clock::duration limit);
// Removes the probe folders that runners of this user's left when they were killed during a probe: those
// whose runner no longer runs.
void remove_left_probe_folders();

}  // namespace child
