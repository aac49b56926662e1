// `tarvo-runner doctor` started from a person's terminal: the agents' probes run interactive login shells,
// which must not stop waiting for that terminal, so the agent is found as it is without one.
#include "Eventually.h"
#include "Support.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Runs a program in a session of its own whose controlling terminal is a fresh pseudo-terminal, to its end:
// what it wrote there, or nothing when it still ran at the deadline (it is then killed).
std::optional<std::string> run_in_terminal(std::vector<std::string> args, std::chrono::milliseconds limit) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return std::nullopt;
    const std::string terminal = ::ptsname(master);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // Opened after the new session begins, the terminal becomes its controlling one.
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminal.c_str(), O_RDWR, 0);
    ::posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        ::close(master);
        return std::nullopt;
    }
    std::string written;
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        pollfd readable{master, POLLIN, 0};
        if (::poll(&readable, 1, 100) > 0) {
            char buffer[4096];
            const auto got = ::read(master, buffer, sizeof buffer);
            if (got > 0) written.append(buffer, static_cast<std::size_t>(got));
        }
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(master);
    if (!ended) return std::nullopt;
    return written;
}

class DoctorInATerminal : public runner_test::TempHome {};

TEST_F(DoctorInATerminal, FindsTheAgentsItsLoginShellFinds) {
    // The login shell sets PATH afresh; the stand-ins come first.
    ::setenv("SHELL", "/bin/sh", 1);
    ::setenv("NO_COLOR", "1", 1);
    runner_test::write_file(home / ".profile", "PATH=\"" + bin.string() + ":$PATH\"\n");
    stand_in("claude", "case \"$1\" in --version) echo '2.0.14 (Claude Code)';; auth) echo '{\"loggedIn\":true}';; esac");
    std::filesystem::create_directories(home / ".config/tarvo");
    const auto written = run_in_terminal({TARVO_RUNNER_BINARY, "doctor"}, std::chrono::seconds(120));
    ASSERT_TRUE(written) << "doctor was still running";
    EXPECT_NE(written->find("claude " + (bin / "claude").string() + " 2.0.14 (signed in)"), std::string::npos) << *written;
    // No runner here was given a token on its command line: nothing to say of one.
    EXPECT_EQ(written->find("--token"), std::string::npos) << *written;
    EXPECT_NE(written->find("settings folder ~/.config/tarvo (mode 0"), std::string::npos) << *written;
}

}  // namespace
