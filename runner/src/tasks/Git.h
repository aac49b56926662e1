#pragma once
// How the task work runs git: one command in one folder, three minutes at most, never a credential prompt.
// A repository token reaches git only through its environment, never its command line (which every user of
// the machine can read): as an Authorization header for GitHub, or inside the address of a remote named there.
// It never appears in an error message.
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tasks {

inline constexpr std::chrono::milliseconds GIT_LIMIT = std::chrono::seconds(180);

// The remote a run names on its command line when the address it stands for holds the token.
inline constexpr std::string_view TOKEN_REMOTE = "tarvo-token-remote";

// What git is handed through its environment only.
struct Privately {
    std::optional<std::string> token;
    // The address of TOKEN_REMOTE.
    std::optional<std::string> remote_address;
};

// git's standard output (invalid UTF-8 replaced, untrimmed), or one line made of its error output without
// the "fatal: " and "error: " starts, secrets masked; "git <subcommand> failed" when it printed nothing, and
// "git <first argument> timed out" when the limit passed first and git was killed.
boost::asio::awaitable<errors::Result<std::string>> git(std::filesystem::path dir, std::vector<std::string> args,
                                                        std::optional<std::string> token = std::nullopt,
                                                        std::chrono::milliseconds limit = GIT_LIMIT);
boost::asio::awaitable<errors::Result<std::string>> git(std::filesystem::path dir, std::vector<std::string> args,
                                                        Privately given, std::chrono::milliseconds limit = GIT_LIMIT);

// The variables ("NAME=value") a run adds to git's environment for what it is handed privately.
std::vector<std::string> private_environment(const Privately& given);

// The message of a failed run from git's error output: secrets and the token masked, one line.
std::string failure_message(std::string_view stderr_text, const std::vector<std::string>& args,
                            const std::optional<std::string>& token);
// The same of a commit that git refused, each line trimmed: its indented hints then read as one sentence.
std::string commit_failure_message(std::string_view output);

}  // namespace tasks
