#pragma once
// The keeper of a program whose every descendant must end with it: a process of the runner's own, forked
// before the program, that is the subreaper of all the program starts. Whatever a descendant does to its
// environment, process group or session, it stays below the keeper, which ends every one of them when the
// program ends or when the runner lets go (or dies: the keeper then reads the end of its control pipe).
#include <sys/types.h>

namespace child {

// The program as the keeper starts it, made ready before the fork: between the fork and the program's own
// start only what is safe in a child of a threaded process runs, and that allocates nothing.
struct Launch {
    const char* path = nullptr;  // the program's file, already found on PATH
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    const char* cwd = nullptr;  // none: the runner's own
    // The descriptors that become standard input, output and errors; -1 is the null device.
    int input = -1;
    int output = -1;
    int errors = -1;
    // The program leads a session of its own, with no controlling terminal, or else a process group of its own.
    bool own_session = false;
    bool own_group = false;
};

// Forks the keeper, which starts the program. The keeper ends as the program did (its exit code, or the
// signal that ended it), once no descendant is left. Closing `control_write` asks it to end the program and
// all it started. The keeper's pid, or -1 with errno set.
pid_t start_kept(const Launch& launch, int control_read, int control_write);

}  // namespace child
