#pragma once
// The parsed command line of tarvo-runner.
#include "cli/SettingRows.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace runner {

// The options of `run`.
struct Args {
    std::optional<std::string> url;
    std::optional<std::string> token;
    std::optional<std::string> runner_id;
    bool test = false;
    std::string tmux_socket{setting("tmux_socket").default_value};
    bool force = false;
};

struct SecretsCmd {
    struct Pull {
        std::optional<std::string> repo;
        std::optional<std::filesystem::path> out;
        bool force = false;
        std::string tmux_socket{setting("tmux_socket").default_value};
    };
    struct List {
        std::optional<std::string> repo;
        std::string tmux_socket{setting("tmux_socket").default_value};
    };
    std::variant<Pull, List> value;
};

struct Cmd {
    struct Run {
        Args args;
    };
    struct Enroll {
        std::string url;
        std::string code;
        bool code_stdin = false;
        std::optional<std::string> runner_id;
        bool test = false;
    };
    struct Install {
        bool dry_run = false;
    };
    struct Uninstall {
        bool dry_run = false;
        bool unenroll = false;
    };
    struct Unenroll {
        bool dry_run = false;
        bool local_only = false;
    };
    struct Doctor {
        bool fix = false;
    };
    struct Status {
        std::optional<std::string> url;
    };
    struct Start {
        bool dry_run = false;
    };
    struct Stop {
        bool dry_run = false;
    };
    struct Restart {};
    struct SentryTest {
        std::optional<std::string> url;
    };
    struct Update {
        std::optional<std::string> url;
        bool check = false;
        bool force = false;
    };
    struct Secrets {
        SecretsCmd cmd;
    };
    struct Lock {
        std::string name;
        std::uint32_t slots = 1;
        std::optional<std::uint64_t> timeout;
        std::string tmux_socket{setting("tmux_socket").default_value};
        std::vector<std::string> command;
    };
    struct Locks {
        std::string tmux_socket{setting("tmux_socket").default_value};
    };
    struct Mcp {};

    std::variant<Run, Enroll, Install, Uninstall, Unenroll, Doctor, Status, Start, Stop, Restart, SentryTest, Update,
                 Secrets, Lock, Locks, Mcp>
        value;
};

struct Cli {
    std::optional<Cmd> cmd;
};

// What parsing a command line came to: a Cli to run, or text to print and an exit status.
struct Parsed {
    std::optional<Cli> cli;
    int exit_code = 0;
    std::string out;  // for standard output
    std::string err;  // for standard error
};

// Parses the words after the program name; `program` names the program in usage and error texts.
Parsed parse(const std::vector<std::string>& words, const std::string& program);
// The top-level short help, as `-h` prints it.
std::string short_help(const std::string& program);

}  // namespace runner
