#pragma once
// The folder requests' git: one command in one folder with fixed options and environment (no optional
// locks, no credential prompt, every path literal, the repository found from the folder alone), its output
// capped, its errors capped, 20 seconds in all.
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace folder {

inline constexpr std::size_t QUERY_CAP = 1'048'576;
inline constexpr std::size_t STDERR_CAP = 65'536;
inline constexpr std::chrono::seconds GIT_LIMIT{20};

// An argument list from words (coroutines take it by value: no braced lists of literals in them).
template <class... Word>
std::vector<std::string> words(Word... word) {
    return {std::string(word)...};
}

struct Output {
    std::string stdout;  // at most the run's cap
    std::string stderr;  // the first 64 KiB of git's errors, as valid UTF-8
    bool truncated = false;
    bool succeeded = false;
    bool timed_out = false;  // the time limit passed first and git was killed
    int status = -1;  // git's exit status; -1 when a signal ended it or it did not end

    // The output when git succeeded, else git's own message (its lines without "fatal: " and "error: ").
    errors::Result<std::string> ok() const;
};

// One run to its end or its time limit, whichever comes first. `env` entries ("NAME=value") are added to
// git's environment, each in place of any inherited variable of that name.
boost::asio::awaitable<errors::Result<Output>> git_run(std::filesystem::path folder, std::vector<std::string> args,
                                                       std::size_t cap, std::chrono::milliseconds limit = GIT_LIMIT,
                                                       std::vector<std::string> env = {});
// As git_run, with a run past its time limit as an error.
boost::asio::awaitable<errors::Result<Output>> git_capped(std::filesystem::path folder, std::vector<std::string> args,
                                                          std::size_t cap);
// A short query's answer when git succeeded.
boost::asio::awaitable<std::optional<std::string>> git_ok(std::filesystem::path folder, std::vector<std::string> args);
// The folder's place in its working tree ("" at the top, "src/" below it), none outside one.
boost::asio::awaitable<std::optional<std::string>> repo_prefix(std::filesystem::path folder);
// What the folder's changes are measured against: HEAD, or the empty tree on an unborn branch.
boost::asio::awaitable<errors::Result<std::string>> diff_base(std::filesystem::path folder, bool unborn);

}  // namespace folder
