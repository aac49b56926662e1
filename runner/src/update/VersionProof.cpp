#include "update/VersionProof.h"

#include "base/Process.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace update {

namespace {

constexpr std::size_t kMostOutput = 64 * 1024;

using Clock = std::chrono::steady_clock;

int left_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads standard output until it closes or the deadline passes; false when the deadline passed.
bool read_until_closed(int fd, std::string& out, Clock::time_point deadline) {
    char buffer[4096];
    while (true) {
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, left_ms(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        if (out.size() < kMostOutput) out.append(buffer, std::min(static_cast<std::size_t>(n), kMostOutput - out.size()));
    }
}

// Waits for the child to end until the deadline; its wait status, or none when the deadline passed.
std::optional<int> reap_until(pid_t pid, Clock::time_point deadline) {
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return -1;
        if (left_ms(deadline) == 0) return std::nullopt;
        ::poll(nullptr, 0, std::min(left_ms(deadline), 20));
    }
}

void kill_and_reap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

errors::Result<std::variant<VersionAnswer, NoAnswer>> ask_version(const std::filesystem::path& program,
                                                                   std::chrono::milliseconds limit) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return errors::os_error(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    process::close_inherited(actions);
    const std::string path = program.string();
    char flag[] = "--version";
    char* argv[] = {const_cast<char*>(path.c_str()), flag, nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        return errors::os_error(spawned);
    }
    const auto deadline = Clock::now() + limit;
    VersionAnswer answer;
    const bool closed = read_until_closed(pipe_fds[0], answer.out, deadline);
    ::close(pipe_fds[0]);
    const auto status = closed ? reap_until(pid, deadline) : std::nullopt;
    if (!status) {
        kill_and_reap(pid);
        return std::variant<VersionAnswer, NoAnswer>(NoAnswer{});
    }
    answer.exited_ok = *status >= 0 && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    return std::variant<VersionAnswer, NoAnswer>(std::move(answer));
}

}  // namespace update
