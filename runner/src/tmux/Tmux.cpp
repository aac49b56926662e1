#include "tmux/Tmux.h"

#include "agents/SessionVariables.h"
#include "base/RunnerVariables.h"
#include "base/ProcFiles.h"
#include "base/Process.h"
#include "base/Text.h"
#include "tmux/SessionPorts.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using errors::Error;
using errors::Result;

namespace tmux {

const std::string_view kConfig =
    "# Written by tarvo-runner. Applies only to the runner's own tmux server (tmux -S <socket>).\n"
    "set -g default-terminal \"tmux-256color\"\n"
    "set -as terminal-features \",xterm-256color:RGB\"\n"
    "set -g history-limit 50000\n"
    "# Keep a finished pane around until the runner has read its exit status.\n"
    "set -g remain-on-exit on\n"
    "set -g escape-time 0\n"
    "# Claude Code and others use focus reports.\n"
    "set -g focus-events on\n"
    "set -g mouse on\n"
    "set -g status-left \"[tarvo] \"\n";

const std::string_view kPaneFormat = "#{session_name}\t#{pane_dead}\t#{pane_dead_status}\t#{pane_dead_signal}\t#{pid}";

namespace {

const std::string_view kSessionFormat =
    "#{session_name}\t#{@tarvo_agent}\t#{@tarvo_cwd}\t#{@tarvo_started}\t#{pane_pid}\t#{@tarvo_ports}\t#{@tarvo_task}"
    "\t#{@tarvo_resumed}\t#{@tarvo_held}";

// Set on a session whose program waits to be let go.
constexpr std::string_view kHeldOption = "@tarvo_held";

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::optional<std::uint32_t> read_u32(std::string_view text) {
    unsigned value = 0;
    if (!text::parse_u32(text, value)) return std::nullopt;
    return value;
}

bool is_regular(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<fs::path> locate() {
    if (const char* given = std::getenv("TARVO_TMUX"); given && text::is_valid_utf8(given)) return fs::path(given);
    std::vector<fs::path> candidates;
    std::error_code ec;
    if (const auto self = fs::read_symlink("/proc/self/exe", ec); !ec) candidates.push_back(self.parent_path() / "tmux");
    for (const char* path : {"/opt/homebrew/bin/tmux", "/usr/local/bin/tmux", "/usr/bin/tmux"}) candidates.emplace_back(path);
    if (const char* path = std::getenv("PATH"))
        for (const auto& folder : split(path, ':')) candidates.push_back(fs::path(folder) / "tmux");
    for (const auto& candidate : candidates)
        if (is_regular(candidate)) return candidate;
    return std::nullopt;
}

// Reads both pipes to their end without letting either fill up.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
    std::array<pollfd, 2> fds{pollfd{out_fd, POLLIN, 0}, pollfd{err_fd, POLLIN, 0}};
    std::array<char, 65536> buffer;
    int open = 2;
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const auto n = ::read(fds[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                (i == 0 ? out : err).append(buffer.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

Result<Captured> capture(const std::vector<std::string>& argv, const std::vector<std::string>& unset,
                         const std::vector<std::string>& add) {
    std::vector<std::string> env_text;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view item(*entry);
        const auto name = item.substr(0, item.find('='));
        bool drop = false;
        for (const auto& gone : unset) drop = drop || name == gone;
        for (const auto& added : add) drop = drop || name == std::string_view(added).substr(0, added.find('='));
        if (!drop) env_text.emplace_back(item);
    }
    env_text.insert(env_text.end(), add.begin(), add.end());
    std::vector<char*> env;
    for (auto& item : env_text) env.push_back(item.data());
    env.push_back(nullptr);
    std::vector<std::string> args_text(argv);
    std::vector<char*> args;
    for (auto& item : args_text) args.push_back(item.data());
    args.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return errors::os_error(errno);
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
        const int code = errno;
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return errors::os_error(code);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    pid_t pid = 0;
    const bool has_slash = argv.at(0).find('/') != std::string::npos;
    process::close_inherited(actions);
    const int failed = has_slash ? ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data())
                                 : ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (failed != 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        return errors::os_error(failed);
    }
    Captured result;
    drain(out_pipe[0], err_pipe[0], result.out, result.err);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

Result<Tmux> Tmux::create(std::string socket_name, const fs::path& config_dir) {
    auto program = locate();
    if (!program) return Error("tmux not found. Install it with `brew install tmux` or set TARVO_TMUX.");
    Tmux tmux;
    tmux.m_program = *program;
    tmux.m_config = config_dir / "tmux.conf";
    {
        std::ofstream file(tmux.m_config, std::ios::binary | std::ios::trunc);
        file << kConfig;
        file.flush();
        if (!file) return errors::os_error(errno).context("writing " + tmux.m_config.string());
    }
    std::error_code ec;
    fs::create_directories(config_dir / "tmux", ec);
    if (ec) return Error(ec.message());
    tmux.m_socket = config_dir / "tmux" / (socket_name + ".sock");
    tmux.m_socket_name = std::move(socket_name);
    std::ifstream pid_file(fs::path(tmux.m_socket).replace_extension("pid"));
    std::string pid_text((std::istreambuf_iterator<char>(pid_file)), std::istreambuf_iterator<char>());
    tmux.m_server_pid = read_u32(text::trim(pid_text)).value_or(0);
    return tmux;
}

Tmux::Tmux(Tmux&& other) noexcept
    : m_program(std::move(other.m_program)),
      m_socket_name(std::move(other.m_socket_name)),
      m_socket(std::move(other.m_socket)),
      m_config(std::move(other.m_config)),
      m_server_pid(other.m_server_pid.load()),
      m_gate(std::move(other.m_gate)) {}

const std::vector<std::string>& Tmux::scrubbed_environment() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all(agents::kSessionVariables.begin(), agents::kSessionVariables.end());
        all.insert(all.end(), runner_variables::kRunnerVariables.begin(), runner_variables::kRunnerVariables.end());
        return all;
    }();
    return names;
}

std::vector<std::string> Tmux::command() const {
    return {m_program.string(), "-u", "-S", m_socket.string(), "-f", m_config.string()};
}

Result<std::string> Tmux::run(const Command& tmux_command) const {
    auto args = tmux_command.argv();
    if (!args) return args.error();
    auto argv = command();
    argv.insert(argv.end(), args->begin(), args->end());
    const AttachGate::Shared inside(*m_gate);
    auto done = capture(argv, scrubbed_environment());
    if (!done) return done.error().context("running tmux");
    if (done->status != 0) return Error(std::string(text::trim(text::valid_utf8(done->err))));
    return text::valid_utf8(done->out);
}

errors::Status Tmux::start_server() const {
    // A server an earlier runner started keeps the environment it started with; what it holds of the
    // runner's own settings goes, so that no session made from now on inherits them.
    Command start("start-server");
    start.then("set-option").args({"-s", "exit-empty", "off"});
    for (const auto variable : runner_variables::kRunnerVariables)
        start.then("set-environment").args({"-g", "-u", variable});
    auto started = run(start);
    if (!started) return started.error().context("starting the tmux server");
    return {};
}

namespace {

std::string start_channel(const std::string& name) { return name + "-start"; }

}  // namespace

void Tmux::hold_until_released(Command& create, const std::string& name, std::vector<std::string> argv) const {
    // The program, the socket, the channel and the command are the script's arguments, never part of it.
    std::vector<std::string> held{"/bin/sh", "-c", R"sh("$0" -S "$1" wait-for "$2"; shift 2; exec "$@")sh",
                                  m_program.string(), m_socket.string(), start_channel(name)};
    held.insert(held.end(), std::make_move_iterator(argv.begin()), std::make_move_iterator(argv.end()));
    create.args(held).then("set-option").args({"-t", name, kHeldOption, "1"});
}

std::vector<Command> Tmux::release_start(const std::string& name) {
    // A channel nobody waits on yet stays signalled until a wait takes it. The mark goes after the release:
    // a runner gone between the two leaves a started program marked held, which the next one ends rather
    // than ever starting a held one late.
    std::vector<Command> release;
    release.push_back(Command("wait-for").args({"-S", start_channel(name)}));
    release.push_back(Command("set-option").args({"-u", "-t", name, kHeldOption}));
    return release;
}

std::vector<Existing> parse_sessions(std::string_view listing) {
    std::vector<Existing> rows;
    for (const auto line : text::lines(listing)) {
        const auto fields = split(line, '\t');
        if (fields.size() != 9 || !text::starts_with(fields[0], "tarvo-") || fields[0].size() <= 5) continue;
        Existing row;
        row.name = fields[0];
        row.agent = fields[1];
        row.cwd = fields[2];
        std::uint64_t started = 0;
        const auto& s = fields[3];
        const bool digits = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s.size() < 20;
        if (digits) started = std::stoull(s);
        row.started = started;
        row.pane_pid = read_u32(fields[4]);
        row.ports = tmux::parse_ports(fields[5]);
        row.task = tmux::TaskTag::parse(fields[6]);
        row.resumed = fields[7] == "1";
        row.held = fields[8] == "1";
        rows.push_back(std::move(row));
    }
    return rows;
}

Result<std::vector<Existing>> Tmux::list() const {
    auto out = run(Command("list-sessions").args({"-F", kSessionFormat}));
    if (!out) {
        if (is_no_server(out.error())) return std::vector<Existing>{};
        return out.error();
    }
    return parse_sessions(*out);
}

namespace {

std::optional<std::int32_t> parent_of(std::int32_t pid) {
    const auto stat = proc_files::read(pid, "stat");
    if (!stat) return std::nullopt;
    // "pid (name) state ppid ...": the name may hold anything but ends at the last parenthesis.
    const auto close = stat->rfind(')');
    if (close == std::string::npos || close + 4 > stat->size()) return std::nullopt;
    const auto rest = std::string_view(*stat).substr(close + 4);
    unsigned parent = 0;
    if (!text::parse_u32(rest.substr(0, rest.find(' ')), parent)) return std::nullopt;
    return static_cast<std::int32_t>(parent);
}

// A tmux client in control mode ("-C") on exactly this socket.
bool is_control_client(const std::vector<std::string>& words, const std::string& socket) {
    bool on_socket = false;
    bool control = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        on_socket = on_socket || (words[i] == "-S" && i + 1 < words.size() && words[i + 1] == socket);
        control = control || words[i] == "-C";
    }
    return on_socket && control;
}

bool alive(std::int32_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::size_t Tmux::end_left_clients() const {
    const std::string socket = m_socket.string();
    const auto self = static_cast<std::int32_t>(::getpid());
    std::vector<std::int32_t> left;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator("/proc", failed)) {
        unsigned pid = 0;
        if (!text::parse_u32(entry.path().filename().string(), pid)) continue;
        const auto id = static_cast<std::int32_t>(pid);
        if (id == self || parent_of(id) == self) continue;
        if (is_control_client(proc_files::words(id, "cmdline"), socket) && ::kill(id, SIGKILL) == 0) left.push_back(id);
    }
    // Each ends at once; what it held in the server goes as it does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (const auto pid : left)
        while (alive(pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return left.size();
}

void Tmux::detach_control_clients() const {
    auto out = run(Command("list-clients").args({"-F", "#{client_control_mode} #{client_name}"}));
    if (!out) return;
    for (const auto line : text::lines(*out)) {
        const auto fields = text::trim(line);
        if (!text::starts_with(fields, "1 ")) continue;
        (void)run(Command("detach-client").args({"-t", fields.substr(2)}));
    }
}

std::vector<std::string> Tmux::last_lines(const std::string& target, std::uint32_t n) const {
    auto out = run(Command("capture-pane").args({"-p", "-J", "-S", "-" + std::to_string(n), "-t", target}));
    if (!out) return {};
    std::vector<std::string> lines;
    for (const auto line : text::lines(*out)) {
        if (text::starts_with(line, "Pane is dead")) continue;
        lines.emplace_back(text::trim_end(line));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.size() > n) lines.erase(lines.begin(), lines.end() - n);
    return lines;
}

bool Tmux::recover_socket() const {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(m_socket, ec))) return false;
    const auto pid = m_server_pid.load();
    if (pid == 0) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return false;
    return ::kill(static_cast<pid_t>(pid), SIGUSR1) == 0;
}

void Tmux::remember_server(std::uint32_t pid) const {
    if (m_server_pid.exchange(pid) == pid) return;
    std::ofstream(fs::path(m_socket).replace_extension("pid"), std::ios::binary | std::ios::trunc) << pid;
}

Error unreachable(const std::string& text) { return Error("tmux server unreachable: " + text); }

bool is_no_server(const Error& error) {
    const auto& m = error.message();
    return m.find("no server running") != std::string::npos || m.find("error connecting") != std::string::npos ||
           m.find("No such file") != std::string::npos;
}

bool is_empty_server(const Error& error) { return error.message().find("no current target") != std::string::npos; }

std::optional<std::uint32_t> parse_signal(std::string_view text) {
    if (const auto number = read_u32(text)) return *number == 0 ? std::nullopt : number;
    auto rest = text::trim(text);
    while (text::starts_with(rest, "SIG")) rest.remove_prefix(3);
    while (text::starts_with(rest, "sig")) rest.remove_prefix(3);
    const std::string name = text::lower(rest);
    // Linux numbering: tmux reports the signal that ended the pane's process on this machine.
    static const std::pair<std::string_view, std::uint32_t> table[] = {
        {"hup", 1},   {"int", 2},   {"quit", 3},  {"ill", 4},   {"trap", 5},  {"abrt", 6},
        {"bus", 7},   {"fpe", 8},   {"kill", 9},  {"usr1", 10}, {"segv", 11}, {"usr2", 12},
        {"pipe", 13}, {"alrm", 14}, {"term", 15}, {"xcpu", 24}};
    for (const auto& [word, number] : table)
        if (word == name) return number;
    return std::nullopt;
}

std::string session_name(const wire::Uuid& id) { return "tarvo-" + id.text(); }

std::optional<wire::Uuid> session_id(std::string_view name) {
    if (!text::starts_with(name, "tarvo-")) return std::nullopt;
    const auto rest = name.substr(6);
    if (rest.size() != 36 || rest[8] != '-') return std::nullopt;
    return wire::Uuid::parse(rest);
}

std::vector<std::pair<std::string, PaneState>> parse_panes(std::string_view listing,
                                                           std::vector<std::uint32_t>& server_pids) {
    std::vector<std::pair<std::string, PaneState>> panes;
    for (const auto line : text::lines(listing)) {
        const auto fields = split(line, '\t');
        if (fields.size() != 5) continue;
        if (const auto pid = read_u32(fields[4])) server_pids.push_back(*pid);
        PaneState pane;
        pane.signal = parse_signal(fields[3]);
        pane.dead = fields[1] == "1";
        pane.status = read_u32(fields[2]);
        panes.emplace_back(fields[0], pane);
    }
    return panes;
}

}  // namespace tmux
