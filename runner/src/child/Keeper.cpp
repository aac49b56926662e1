#include "child/Keeper.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Everything here but `start_kept` runs in the forked keeper or in the program before its exec: system calls
// only, no allocation, no lock, since another of the runner's threads may have held one at the fork.
namespace child {

namespace {

constexpr int kControl = 3;
constexpr int kNotStarted = 127;

void set_signal(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

void unblock_signals() {
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Puts `from` (or the null device when -1) at `to`.
bool place(int from, int to, int mode) {
    const int source = from >= 0 ? from : ::open("/dev/null", mode | O_CLOEXEC);
    return source >= 0 && ::dup2(source, to) == to;
}

// The program, in the keeper's child: its descriptors, folder and signals as a freshly started program's.
[[noreturn]] void exec_program(const Launch& launch) {
    if (launch.own_session)
        ::setsid();
    else if (launch.own_group)
        ::setpgid(0, 0);
    if (!place(launch.input, 0, O_RDONLY) || !place(launch.output, 1, O_WRONLY) || !place(launch.errors, 2, O_WRONLY))
        ::_exit(kNotStarted);
    if (launch.cwd != nullptr && ::chdir(launch.cwd) != 0) ::_exit(kNotStarted);
    ::close_range(3, ~0U, 0);
    for (int number = 1; number < NSIG; ++number) set_signal(number, SIG_DFL);
    unblock_signals();
    ::execve(launch.path, launch.argv, launch.envp);
    ::_exit(kNotStarted);
}

// Writes `value` as decimal digits at `at`; the position after them.
char* digits(char* at, long value) {
    char reversed[24];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) *at++ = reversed[--count];
    return at;
}

char* append(char* at, const char* text) {
    while (*text != '\0') *at++ = *text++;
    return at;
}

struct Round {
    int listed = 0;
    int killed = 0;
    bool readable = true;
};

// SIGKILL to each child of the keeper: its own program and every orphan of it, which a subreaper adopts.
Round kill_children() {
    char path[80];
    const long self = ::getpid();
    char* end = append(digits(append(digits(append(path, "/proc/"), self), "/task/"), self), "/children");
    *end = '\0';
    Round round;
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return Round{0, 0, false};
    char buffer[4096];
    long pid = 0;
    const auto take = [&round, &pid] {
        if (pid <= 0) return;
        ++round.listed;
        if (::kill(static_cast<pid_t>(pid), SIGKILL) == 0) ++round.killed;
        pid = 0;
    };
    for (ssize_t got = 0; (got = ::read(file, buffer, sizeof buffer)) > 0;) {
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] >= '0' && buffer[i] <= '9')
                pid = pid * 10 + (buffer[i] - '0');
            else
                take();
        }
    }
    take();
    ::close(file);
    return round;
}

enum class Reaped { one,
                    none_yet,
                    none_left };

// Reaps one child (waiting for one unless `flags` holds WNOHANG), keeping the program's status.
Reaped reap(pid_t program, int& status, int flags) {
    int got = 0;
    pid_t done = 0;
    while ((done = ::waitpid(-1, &got, flags)) < 0 && errno == EINTR) {
    }
    if (done == program) status = got;
    if (done > 0) return Reaped::one;
    return done < 0 && errno == ECHILD ? Reaped::none_left : Reaped::none_yet;
}

// Ends every descendant, round by round: a child killed leaves its own children to the keeper, and each
// round ends those. Gives up only on what the keeper may not signal (a program that changed its user).
int end_everything(pid_t program) {
    int status = W_EXITCODE(kNotStarted, 0);
    for (;;) {
        Reaped reaped = Reaped::one;
        while ((reaped = reap(program, status, WNOHANG)) == Reaped::one) {
        }
        if (reaped == Reaped::none_left) return status;
        const Round round = kill_children();
        if (!round.readable || (round.listed > 0 && round.killed == 0)) return status;
        if (round.killed > 0) {
            if (reap(program, status, 0) == Reaped::none_left) return status;
        } else {
            // A child that is not listed yet: it is, a moment later.
            const timespec pause{0, 1000000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

// Ends the keeper as the program ended: with its exit code, or by the signal that ended it.
[[noreturn]] void end_as(int status) {
    if (WIFSIGNALED(status)) {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        set_signal(WTERMSIG(status), SIG_DFL);
        unblock_signals();
        ::kill(::getpid(), WTERMSIG(status));
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : kNotStarted);
}

// Waits for the program to end or for the runner to close the control pipe, whichever comes first.
void wait_for_end(pid_t program) {
    pollfd watched[2] = {{kControl, POLLIN, 0}, {static_cast<int>(::syscall(SYS_pidfd_open, program, 0)), POLLIN, 0}};
    const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
    while (::poll(watched, count, -1) < 0 && errno == EINTR) {
    }
}

// Keeps only the control pipe and the program's pipes, at kControl and the three after it: the runner's own
// descriptors (its locks, its factory connection) are let go of before anything else.
Launch keep_only_ours(Launch launch, int control_read) {
    int ours[4] = {control_read, launch.input, launch.output, launch.errors};
    // Out of the way first, so that placing one never overwrites another.
    for (int& fd : ours)
        if (fd >= 0 && (fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 10)) < 0) ::_exit(kNotStarted);
    for (int i = 0; i < 4; ++i) {
        if (ours[i] < 0)
            ::close(kControl + i);
        else if (::dup2(ours[i], kControl + i) != kControl + i)
            ::_exit(kNotStarted);
    }
    ::close_range(kControl + 4, ~0U, 0);
    launch.input = ours[1] >= 0 ? kControl + 1 : -1;
    launch.output = ours[2] >= 0 ? kControl + 2 : -1;
    launch.errors = ours[3] >= 0 ? kControl + 3 : -1;
    return launch;
}

[[noreturn]] void keep(const Launch& given, int control_read) {
    const Launch launch = keep_only_ours(given, control_read);
    // Out of the runner's session, so that no signal meant for the runner's terminal or group ends the
    // keeper before it has ended what it keeps; the runner's going is read from the control pipe instead.
    ::setsid();
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) set_signal(number, SIG_IGN);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    const pid_t program = ::fork();
    if (program == 0) exec_program(launch);
    // The keeper holds none of the program's pipes, whose ends tell the runner that the program and all it
    // started are done.
    place(-1, 0, O_RDONLY);
    place(-1, 1, O_WRONLY);
    place(-1, 2, O_WRONLY);
    ::close_range(kControl + 1, ~0U, 0);
    if (program < 0) ::_exit(kNotStarted);
    wait_for_end(program);
    ::kill(program, SIGKILL);
    end_as(end_everything(program));
}

}  // namespace

pid_t start_kept(const Launch& launch, int control_read, int control_write) {
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        ::close(control_write);
        keep(launch, control_read);
    }
    return keeper;
}

}  // namespace child
