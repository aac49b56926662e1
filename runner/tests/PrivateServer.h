#pragma once
// Ending the private tmux server a test starts, with the programs in its panes, however the test ends: at
// the end of a test the server is asked to end, then whatever still runs on its socket or in its panes is
// killed, and a watcher outside the test program ends the server should the program die first (a crash, a
// kill at the time limit) and never get there.
#include "Eventually.h"
#include "base/ProcFiles.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace runner_test {

// The tmux program on PATH as it is now, so a test that changes PATH can still end its server.
inline std::filesystem::path tmux_program() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const auto candidate = std::filesystem::path(folder) / "tmux";
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "/usr/bin/tmux";
}

// Whether the process has ended: it is gone, or only a zombie waiting to be reaped.
inline bool process_gone(pid_t pid) {
    if (::kill(pid, 0) != 0) return true;
    const std::optional<std::string> stat = proc_files::read(pid, "stat");
    if (!stat) return true;
    const auto close = stat->rfind(')');
    return close != std::string::npos && close + 2 < stat->size() && (*stat)[close + 2] == 'Z';
}

// The live processes, other than this one, whose arguments name `socket`: the server (which keeps the
// arguments of the client that started it) and its clients.
inline std::vector<pid_t> processes_naming(const std::filesystem::path& socket) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const auto name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        if (pid == ::getpid()) continue;
        // Read as the runner reads /proc: a process that ends while it is read has no arguments, where a
        // stream would throw.
        const std::optional<std::string> arguments = proc_files::read(pid, "cmdline");
        if (!arguments) continue;
        std::istringstream words(*arguments);
        for (std::string word; std::getline(words, word, '\0');)
            if (word == socket.string()) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

// Runs the program to its end, its error output discarded, giving what it printed on standard output.
inline std::string printed_by(std::vector<std::string> texts) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    std::vector<char*> argv;
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string printed;
    char buffer[4096];
    for (ssize_t got; spawned == 0 && (got = ::read(out[0], buffer, sizeof buffer)) != 0;)
        if (got > 0) printed.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR) break;
    ::close(out[0]);
    int status = 0;
    if (spawned == 0) ::waitpid(pid, &status, 0);
    return printed;
}

// Runs tmux on the socket to its end, giving what it printed on standard output.
inline std::string tmux_on(const std::filesystem::path& program, const std::filesystem::path& socket,
                           std::vector<std::string> words) {
    std::vector<std::string> texts{program.string(), "-S", socket.string()};
    texts.insert(texts.end(), words.begin(), words.end());
    return printed_by(std::move(texts));
}

// Ends the server on `socket` and the programs of its panes: the server is asked to end, then each pane's
// process group and every process still naming the socket are killed. Whether nothing is left.
inline ::testing::AssertionResult end_tmux_server(const std::filesystem::path& program, const std::filesystem::path& socket) {
    std::vector<pid_t> panes;
    std::istringstream listed(tmux_on(program, socket, {"list-panes", "-a", "-F", "#{pane_pid}"}));
    for (std::string line; std::getline(listed, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) panes.push_back(std::stoi(line));
    tmux_on(program, socket, {"kill-server"});
    // Each pane's first program leads a process group of its own; what it started and left behind is in it.
    for (const pid_t pane : panes)
        if (pane > 1) ::kill(-pane, SIGKILL);
    return eventually("no process left on the tmux socket", [&] {
        const auto left = processes_naming(socket);
        for (const pid_t pid : left) ::kill(pid, SIGKILL);
        return left.empty();
    });
}

// A private server on `socket`, ended by end() or at the latest when this goes, and by a watcher outside the
// test program if the program ends without either. The watcher waits on a pipe that only this program holds:
// the system closes it when the program ends in any way, and the watcher then asks the server to end.
class PrivateServer {
public:
    explicit PrivateServer(std::filesystem::path socket) : m_socket(std::move(socket)), m_program(tmux_program()) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        // The watcher leaves the shell that starts it, so a kill of this program's children misses it too;
        // the socket is handed over in the environment, so the watcher itself never names it.
        const std::string script = "(read -r _; exec \"$TARVO_WATCHED_TMUX\" -S \"$TARVO_WATCHED_SOCKET\" kill-server) "
                                   "0<&3 3<&- >/dev/null 2>&1 &";
        std::vector<std::string> texts{"/bin/sh", "-c", script};
        std::vector<char*> argv;
        for (auto& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        std::vector<std::string> env_texts{"TARVO_WATCHED_TMUX=" + m_program.string(),
                                           "TARVO_WATCHED_SOCKET=" + m_socket.string(), "PATH=/usr/bin:/bin"};
        std::vector<char*> env;
        for (auto& text : env_texts) env.push_back(text.data());
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, ends[0], 3);
        ::posix_spawn_file_actions_addclosefrom_np(&actions, 4);
        pid_t shell = -1;
        const int spawned = ::posix_spawn(&shell, argv[0], &actions, nullptr, argv.data(), env.data());
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(ends[0]);
        if (spawned != 0) {
            ::close(ends[1]);
            return;
        }
        int status = 0;
        ::waitpid(shell, &status, 0);
        m_watched = ends[1];
    }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;
    ~PrivateServer() { (void)end(); }

    const std::filesystem::path& socket() const { return m_socket; }

    // What each pane shows, for a failed test's report: its session, whether its program ended, its screen and
    // the processes of its terminal.
    std::string screens() const {
        std::string shown;
        std::istringstream panes(tmux_on(m_program, m_socket, {"list-panes", "-a", "-F", "#{pane_id} #{pane_pid} #{session_name} dead=#{pane_dead}"}));
        for (std::string pane; std::getline(panes, pane);) {
            std::istringstream fields(pane);
            std::string id, pid;
            fields >> id >> pid;
            shown += "--- " + pane + "\n";
            shown += tmux_on(m_program, m_socket, {"capture-pane", "-p", "-t", id});
            shown += printed_by({"/usr/bin/ps", "-s", pid, "-o", "pid,stat,wchan:20,args"});
        }
        return shown;
    }

    // Ends the server and its panes' programs now, and lets the watcher go; a second call finds nothing.
    ::testing::AssertionResult end() {
        auto ended = end_tmux_server(m_program, m_socket);
        if (m_watched >= 0) ::close(m_watched);
        m_watched = -1;
        return ended;
    }

private:
    std::filesystem::path m_socket;
    std::filesystem::path m_program;
    int m_watched = -1;
};

}  // namespace runner_test
