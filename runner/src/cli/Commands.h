#pragma once
// The bodies of tarvo-runner's verbs that are run from outside their own files too, and the options of
// those verbs that others read.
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

// The options of `enroll`.
struct EnrollOptions {
    std::string url;
    std::string code;
    bool code_stdin = false;
    std::optional<std::string> runner_id;
    bool test = false;
};

// The one-time code from the first line of `in`, for `enroll --code-stdin`; an error when there is none.
errors::Result<std::string> read_code(std::istream& in);
boost::asio::awaitable<errors::Status> enroll(std::string url, std::string code, std::optional<std::string> runner_id,
                                              bool test);
boost::asio::awaitable<errors::Status> unenroll(bool dry_run, bool local_only);
errors::Status install(bool dry_run);

// The options of `uninstall`.
struct UninstallOptions {
    bool dry_run = false;
    bool unenroll = false;
};
// Removes the service and the installed binary; with `also_unenroll`, unenrolls afterwards.
boost::asio::awaitable<errors::Status> uninstall(bool dry_run, bool also_unenroll);
errors::Status start(bool dry_run);
errors::Status stop(bool dry_run);
errors::Status restart();
errors::Status status(const std::optional<std::string>& url);

// The options of `update`.
struct UpdateOptions {
    std::optional<std::string> url;
    bool check = false;
    bool force = false;
};
boost::asio::awaitable<errors::Status> self_update(std::optional<std::string> url, bool check, bool force);

}  // namespace runner
