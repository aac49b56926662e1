#pragma once
// Pushing a task's branch from its worktree to the repository's origin: as the factory's GitHub App with a
// short-lived token when it can, else with this machine's own git credentials when the request allows it.
#include "base/Errors.h"
#include "tasks/Tokens.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>
#include <string>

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

// Pushes the worktree's HEAD to the task branch on origin. `purpose` goes with the token request
// ("handoff" from a hand-off) and waits in `tokens`, which must outlive the push.
boost::asio::awaitable<errors::Result<Pushed>> push(std::optional<std::string> purpose, Emit emit, Tokens& tokens,
                                                    std::string task_id, std::filesystem::path worktree,
                                                    std::string branch, bool fallback);

}  // namespace tasks
