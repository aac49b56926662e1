#pragma once
// `tarvo-runner doctor`: what agent sessions need on this machine, and how to install what is missing.
#include "agents/Agent.h"
#include "base/Errors.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace doctor {

struct Check {
    std::string name;
    std::string detail;
    std::vector<std::string> install;  // commands to show when missing
    bool present = false;

    static Check make(std::string name, bool present, std::string detail, std::vector<std::string> install);
};

inline constexpr const char* playwright_version = "1.63.0";

// The command's path as the user's login shell finds it.
std::optional<std::string> which(const std::string& command);
// Whether Playwright's Chromium is in the user's browser cache.
bool browser_installed(const std::filesystem::path& home);
// The checks in report order; with `fix`, missing pieces that need no password are installed first.
std::vector<Check> collect(bool fix);
// The modes of the runner's settings folder and, when there is one, its settings file: a folder others may
// write in, or a settings file others may read, is a missing item.
std::vector<Check> settings_checks(const std::filesystem::path& home);
// Whether a runner of this user's, started with `home` as its home, was given its token with --token: then
// every local user can read it in the process list.
bool token_on_a_command_line(const std::filesystem::path& home);
// The agents of agents.toml that get a task's words on their command line, which every user of this machine
// can read in the process list: a heading and a line for each, saying where the words go. Empty when none
// does.
std::string command_line_agents(const std::vector<agents::Agent>& agents);
// The report as printed after the heading.
std::string report(const std::vector<Check>& checks);
// The subcommand: never fails.
errors::Status run(bool fix);

}  // namespace doctor
