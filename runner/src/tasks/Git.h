#pragma once
// How the task work runs git: one command in one folder, three minutes at most, never a credential prompt.
// A repository token reaches git only through its environment, as an Authorization header for GitHub, and
// never appears in an error message.
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tasks {

inline constexpr std::chrono::milliseconds GIT_LIMIT = std::chrono::seconds(180);

// git's standard output (invalid UTF-8 replaced, untrimmed), or one line made of its error output without
// the "fatal: " and "error: " starts, secrets masked; "git <subcommand> failed" when it printed nothing, and
// "git <first argument> timed out" when the limit passed first and git was killed.
boost::asio::awaitable<errors::Result<std::string>> git(std::filesystem::path dir, std::vector<std::string> args,
                                                        std::optional<std::string> token = std::nullopt,
                                                        std::chrono::milliseconds limit = GIT_LIMIT);

// The variables ("NAME=value") a run with this token adds to git's environment.
std::vector<std::string> token_environment(const std::optional<std::string>& token);

// The message of a failed run from git's error output: secrets and the token masked, one line.
std::string failure_message(std::string_view stderr_text, const std::vector<std::string>& args,
                            const std::optional<std::string>& token);

}  // namespace tasks
