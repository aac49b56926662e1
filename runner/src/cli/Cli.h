#pragma once
// The parsed command line of tarvo-runner.
#include <any>
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct Verb;

// The verb the command line chose, with the record of its options as the command line filled it
// (`options_of` reads it).
struct Chosen {
    const Verb* verb;
    std::any options;
};

struct Cli {
    std::optional<Chosen> chosen;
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
