#pragma once
// Running other programs with their output captured.
#include "base/Errors.h"

#include <optional>
#include <spawn.h>
#include <string>
#include <vector>

namespace process {

struct Output {
    int status = -1;  // the exit status, or -1 when a signal ended the program
    std::string out;
    std::string err;
};

// Runs `args` (program first, looked up on PATH) with standard input empty and both outputs captured.
// Fails only when the program cannot be started, with the context "running {program}".
errors::Result<Output> capture(const std::vector<std::string>& args);

// Runs `args` with the terminal's output and standard input from the null device; the exit status, or none
// when it could not start.
std::optional<int> run_visible(const std::vector<std::string>& args);

// Makes a program started with `actions` close every descriptor above standard error: the runner's own
// (its factory connection above all) must not live on in tmux, the agents or git.
void close_inherited(posix_spawn_file_actions_t& actions);

// The command as a person would read it: its words joined by single spaces.
std::string show(const std::vector<std::string>& args);

}  // namespace process
