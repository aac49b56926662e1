#pragma once
// Asking a freshly downloaded executable for its version before it replaces the running one: run
// directly (no shell), with a time limit after which it is killed.
#include "base/Errors.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>

namespace update {

struct VersionAnswer {
    bool exited_ok = false;  // ended by itself with status 0
    std::string out;         // what it printed on standard output, at most 64 KiB
};

struct NoAnswer {};

// Runs `program --version`; NoAnswer when it has not ended within `limit` (it is killed then).
errors::Result<std::variant<VersionAnswer, NoAnswer>> ask_version(const std::filesystem::path& program,
                                                                   std::chrono::milliseconds limit);

}  // namespace update
