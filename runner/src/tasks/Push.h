#pragma once
// Pushing task work to the repository's origin, by one rule for every push the runner makes (a finish, a
// hand-off, a merge and the removal of a merged branch): as the factory's GitHub App with a short-lived
// token when the App serves the repository, else with this machine's own git credentials, and those only
// when the request allows it.
#include "base/Errors.h"
#include "tasks/Git.h"
#include "tasks/Tokens.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tasks {

// How a push went.
struct Pushed {
    // "app" or "fallback".
    std::string pushed;
    // After an app push.
    std::optional<std::string> owner;
    std::optional<std::string> repo;
    // After a fallback push: why the App was not used.
    std::optional<std::string> reason;
};

// Where the pushes of one job go and with which credentials.
struct PushRoute {
    // The repository's address for the App, or "origin".
    std::string address;
    // The App's token, handed to git privately.
    Privately access;
    std::optional<std::string> settings_url;
    Pushed pushed;

    // git's arguments for a command that talks to the remote: stored credentials are left out of an App push.
    std::vector<std::string> command(std::vector<std::string> words) const;
    // What a refused push of `what` reports, with git's words.
    std::string refusal(std::string_view what, std::string_view git_error) const;
};

// Why the GitHub App can't serve the worktree's origin: it isn't on GitHub, or the factory says the App
// isn't installed there.
struct NoApp {
    std::string reason;
};
using AppRoute = std::variant<PushRoute, NoApp, errors::Error>;

// The App's route for the worktree's origin, with the token the factory grants; or why there is none, or
// the failed token request. `purpose` goes with the token request, which waits in `tokens`, which must
// outlive the route's use.
boost::asio::awaitable<AppRoute> app_route(std::optional<std::string> purpose, Emit emit, Tokens& tokens,
                                           std::string task_id, std::filesystem::path worktree);

// The route the rule gives for the worktree's origin: the App's, else this machine's own credentials when
// `fallback` allows them; fails, saying why, otherwise.
boost::asio::awaitable<errors::Result<PushRoute>> push_route(std::optional<std::string> purpose, Emit emit,
                                                             Tokens& tokens, std::string task_id,
                                                             std::filesystem::path worktree, bool fallback);

// Pushes the worktree's HEAD to the task branch on origin, once the commits it adds are found free of known
// secrets' values (`no_known_secrets` of tasks/Commit.h). `purpose` ("handoff" from a hand-off) goes with
// the token request.
boost::asio::awaitable<errors::Result<Pushed>> push(std::optional<std::string> purpose, Emit emit, Tokens& tokens,
                                                    std::string task_id, std::filesystem::path worktree,
                                                    std::string branch, bool fallback);

}  // namespace tasks
