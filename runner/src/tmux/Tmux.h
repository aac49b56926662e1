#pragma once
// tmux::Tmux: the one handle to the runner's private tmux server (its own socket and configuration file
// under the runner's configuration folder), and the readers of the answers several modules need.
#include "base/Errors.h"
#include "tmux/TaskTag.h"
#include "tmux/AttachGate.h"
#include "tmux/Command.h"
#include "tmux/Control.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tmux {

// The exact configuration file the runner writes at every start.
extern const std::string_view kConfig;

// One session of the runner's server as "list-sessions" shows it, with the runner's own options.
struct Existing {
    std::string name;
    std::string agent;
    std::string cwd;
    std::uint64_t started = 0;
    std::optional<std::uint32_t> pane_pid;
    std::optional<std::pair<std::uint16_t, std::uint16_t>> ports;
    std::optional<tmux::TaskTag> task;
    bool resumed = false;
    // Its program still waits to be let go: the runner that opened it went before the session was open.
    bool held = false;
};

// What one line of the pane listing says about a pane.
struct PaneState {
    std::optional<std::uint32_t> status;
    std::optional<std::uint32_t> signal;
    bool dead = false;
};

// A program started with both outputs captured and standard input from the null device.
struct Captured {
    int status = -1;  // exit status, or -1 after a signal
    std::string out;
    std::string err;
};

// Runs `argv` (program first, an exact path or a name found on PATH) with these variables left out of
// its environment and these added. Fails only when it cannot start.
errors::Result<Captured> capture(const std::vector<std::string>& argv, const std::vector<std::string>& unset = {},
                                 const std::vector<std::string>& add = {});

class Tmux {
public:
    // Finds tmux, writes the configuration file, prepares the socket folder and reads the pid file.
    static errors::Result<Tmux> create(std::string socket_name, const std::filesystem::path& config_dir);

    Tmux(Tmux&& other) noexcept;

    // The program and the fixed arguments every command carries; callers append theirs.
    std::vector<std::string> command() const;
    // Variables every tmux command (and so the server and its panes) starts without.
    static const std::vector<std::string>& scrubbed_environment();

    // Runs one command to completion: its standard output, or its trimmed standard error as the error.
    // It waits while a control client attaches.
    errors::Result<std::string> run(const Command& command) const;
    // Holds off control clients' attaching while it lives: for work whose news reaches control clients
    // after its commands returned, such as a session killed and its control client's end.
    AttachGate::Shared changing() const { return AttachGate::Shared(*m_gate); }
    // The runner's sessions; none when no server runs.
    errors::Result<std::vector<Existing>> list() const;
    // Ends the control-mode client processes on this server that another process started: clients a runner
    // that was killed left behind. Such a client, its output unread, keeps the server from ever ending, and a
    // server told to end then answers nobody until it goes. Its count; call it only while no other runner
    // uses this socket.
    std::size_t end_left_clients() const;
    // Detaches the control-mode clients attached to this server. A runner that is gone leaves its clients
    // attached with nobody reading them; the runner that follows calls this before it attaches its own.
    void detach_control_clients() const;
    // The last `n` lines of the target pane; empty on any failure.
    std::vector<std::string> last_lines(const std::string& target, std::uint32_t n) const;
    // Asks a live server whose socket file vanished to recreate it.
    bool recover_socket() const;
    void remember_server(std::uint32_t pid) const;
    // Starts a control client attached to the named session; the callback runs on the thread that reads
    // every client's output, which asks `room` before each read of this one's. The callback must not wait
    // on other clients. It returns once the client is attached, so that the pane's output from then on
    // comes through it; nothing else runs through the gate until then.
    errors::Result<std::unique_ptr<Control>> control(const std::string& name, Callback callback, Room room = {}) const;

    // Starts the server when none runs, by a command that names no session: the server keeps the command
    // line of the client that started it as its process title, which every local user can read, and a
    // session's command line holds its folder and variables. The server stays up while empty.
    errors::Status start_server() const;
    // Ends `create`, a new-session command, with `argv` held back in its pane until `release_start` for the
    // session ran, and marks the session held until then: what the program writes from its first byte then
    // reaches a control client attached before that, and a session whose runner went before letting it go
    // shows as such in the listing.
    void hold_until_released(Command& create, const std::string& name, std::vector<std::string> argv) const;
    // Lets the session's held program start, then takes the mark away; a program that was not held is not
    // affected. One command a line, each with one answer.
    static std::vector<Command> release_start(const std::string& name);

    const std::filesystem::path& program() const { return m_program; }
    const std::string& socket_name() const { return m_socket_name; }
    const std::filesystem::path& socket() const { return m_socket; }
    const std::filesystem::path& config() const { return m_config; }
    std::uint32_t server_pid() const { return m_server_pid.load(); }

private:
    Tmux() = default;

    std::filesystem::path m_program;
    std::string m_socket_name;
    std::filesystem::path m_socket;
    std::filesystem::path m_config;
    mutable std::atomic<std::uint32_t> m_server_pid{0};
    std::shared_ptr<AttachGate> m_gate = std::make_shared<AttachGate>();
};

// The display form of an unreachable server, for the exit watcher.
errors::Error unreachable(const std::string& text);

// Whether a failed command failed because no server answers on the socket.
bool is_no_server(const errors::Error& error);
// Whether a listing of every pane failed because the server, kept up while empty, holds no session: tmux
// then answers "no current target" rather than an empty list.
bool is_empty_server(const errors::Error& error);
// A signal number from #{pane_dead_signal}: digits, or a name ("SIGTERM", "term"), Linux numbering.
std::optional<std::uint32_t> parse_signal(std::string_view text);
// The tmux session name of an agent session.
std::string session_name(const wire::Uuid& id);
// The session id in a tmux session name, when it is "tarvo-" and a hyphenated UUID.
std::optional<wire::Uuid> session_id(std::string_view name);
// One line of the pane listing format: name, dead, status, signal, server pid.
extern const std::string_view kPaneFormat;
// The listing's rows by session name; each line's server pid goes to `server_pid` when one reads.
std::vector<std::pair<std::string, PaneState>> parse_panes(std::string_view listing,
                                                           std::vector<std::uint32_t>& server_pids);
// Rows of "list-sessions" in the runner's format.
std::vector<Existing> parse_sessions(std::string_view listing);

}  // namespace tmux

