#pragma once
// The built tarvo-runner as a child process: a daemon that runs until the test ends it, or one command run
// to its end with what it printed.
#include "Eventually.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace runner_test {

// A program with these arguments, ended by this test when it is done. With `output`, its standard output
// and standard error go to that file.
class RunningRunner {
public:
    explicit RunningRunner(std::vector<std::string> args, const std::optional<std::filesystem::path>& output = {}) {
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        if (output) {
            ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output->c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                               0600);
            ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        }
        // The runner starts with SIGPIPE's default action, as from a shell or the service manager, not with
        // this test program's choice to ignore it.
        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        sigset_t defaults;
        ::sigemptyset(&defaults);
        ::sigaddset(&defaults, SIGPIPE);
        ::posix_spawnattr_setsigdefault(&attributes, &defaults);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (::posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) m_pid = -1;
        ::posix_spawnattr_destroy(&attributes);
        ::posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningRunner() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    RunningRunner(const RunningRunner&) = delete;
    RunningRunner& operator=(const RunningRunner&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // How the program ended (a wait status), waiting for it until the deadline; nothing when it still runs.
    std::optional<int> ended(std::chrono::milliseconds limit) {
        std::optional<int> status;
        const auto reaped = [&] {
            int raw = 0;
            if (::waitpid(m_pid, &raw, WNOHANG) != m_pid) return false;
            status = raw;
            m_pid = -1;
            return true;
        };
        if (!eventually("the runner to end", reaped, limit)) return std::nullopt;
        return status;
    }

private:
    pid_t m_pid = -1;
};

// How a run of a program ended, with what it wrote.
struct Exited {
    int status = 0;
    std::string output;        // standard output
    std::string error_output;  // standard error
};

// Runs a program to its end in `cwd` (the test's own folder when empty); nothing when it still runs at the
// deadline (it is then killed).
inline std::optional<Exited> run_to_end(std::vector<std::string> args, std::chrono::milliseconds limit,
                                        const std::filesystem::path& cwd = {}) {
    int out_pipe[2];
    int error_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return std::nullopt;
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, error_pipe[1], STDERR_FILENO);
    if (!cwd.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(error_pipe[1]);
    Exited exited;
    pollfd open[2] = {{out_pipe[0], POLLIN, 0}, {error_pipe[0], POLLIN, 0}};
    std::string* into[2] = {&exited.output, &exited.error_output};
    int still_open = spawned == 0 ? 2 : 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (still_open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (::poll(open, 2, static_cast<int>(left.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (open[i].fd < 0 || open[i].revents == 0) continue;
            char buffer[4096];
            const auto got = ::read(open[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            open[i].fd = -1;
            --still_open;
        }
    }
    ::close(out_pipe[0]);
    ::close(error_pipe[0]);
    if (spawned != 0) return std::nullopt;
    if (still_open > 0) ::kill(pid, SIGKILL);
    ::waitpid(pid, &exited.status, 0);
    if (still_open > 0) return std::nullopt;
    return exited;
}

}  // namespace runner_test
