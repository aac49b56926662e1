#pragma once

// A program run to its end as a fresh process, timed on the wall clock and by the processor time
// it used (user and system): what the benchmarks that race a program of their own against another
// program measure, so that both pay for their start and their page faults alike.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ProcessTime {
    double wall = 0;
    double processor = 0;

    ProcessTime& operator+=(const ProcessTime& other)
    {
        wall += other.wall;
        processor += other.processor;
        return *this;
    }
};

inline double secondsOf(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs a program to its end, its input from the file `input`, its output into the file `output`
// (nowhere by default); fails on an exit status other than 0 or one of `alsoFine`.
inline ProcessTime timedProcess(std::vector<std::string> arguments, const std::string& input = "/dev/null",
                                const std::vector<int>& alsoFine = {}, const std::string& output = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    const auto fine = [&alsoFine](int code) { return code == 0 || std::find(alsoFine.begin(), alsoFine.end(), code) != alsoFine.end(); };
    if (error != 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || !fine(WEXITSTATUS(status)))
        throw std::runtime_error("failed: " + arguments.front());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {wall, secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime)};
}

} // namespace bench
