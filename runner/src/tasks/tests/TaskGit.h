#pragma once
// git for the task tests' own set-up: the real program (tests put stand-in gits on PATH), with a fixed
// identity, so a commit works in a private HOME. One definition for every fixture of this test program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace task_test {

// Runs git; the test fails when git does.
inline void git(const std::filesystem::path& dir, const std::string& args) {
    const std::string command =
        "/usr/bin/git -C '" + dir.string() + "' -c user.name=Tester -c user.email=tester@example.com " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// git's standard output, its last line feed removed.
inline std::string git_out(const std::filesystem::path& dir, const std::string& args) {
    const std::string command = "/usr/bin/git -C '" + dir.string() + "' " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) ::pclose(pipe);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace task_test
