#pragma once
// The subcommands of tarvo-runner, each the body of one command-line word.
#include "base/Errors.h"
#include "config/Config.h"
#include "connection/Settings.h"

#include <boost/asio/awaitable.hpp>
#include <iosfwd>
#include <optional>
#include <string>

namespace runner {

struct Args;

// The factory address a subcommand should use: the flag as given, else the enrolled one, else none.
errors::Result<std::optional<std::string>> server_url(const std::optional<std::string>& flag);
errors::Result<Settings> settings(const Args& args, const std::optional<config::Config>& file, const std::string& hostname);

// The one-time code from the first line of `in`, for `enroll --code-stdin`; an error when there is none.
errors::Result<std::string> read_code(std::istream& in);
boost::asio::awaitable<errors::Status> enroll(std::string url, std::string code, std::optional<std::string> runner_id,
                                              bool test);
boost::asio::awaitable<errors::Status> unenroll(bool dry_run, bool local_only);
errors::Status install(bool dry_run);
// Removes the service and the installed binary; with `also_unenroll`, unenrolls afterwards.
boost::asio::awaitable<errors::Status> uninstall(bool dry_run, bool also_unenroll);
errors::Status start(bool dry_run);
errors::Status stop(bool dry_run);
errors::Status restart();
errors::Status status(const std::optional<std::string>& url);
boost::asio::awaitable<errors::Status> self_update(std::optional<std::string> url, bool check, bool force);

}  // namespace runner
