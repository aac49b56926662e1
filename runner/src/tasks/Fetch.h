#pragma once
// Bringing a task's base up to date: a task starts from its base branch as it is on the remote, never from
// this machine's copy. For a GitHub origin the fetch goes through a short-lived token from the factory, never
// the machine's own credentials. A repository the machine lacks is cloned into the runner's own folder.
// Callers hold the clone lock around finding a checkout and fetching or cloning it.
#include "base/Errors.h"
#include "tasks/Tokens.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace tasks {

struct FetchRequest {
    std::string task_id;
    Emit emit;
    // Where the token requests for a GitHub origin wait for their reply; it must outlive the fetch.
    Tokens& tokens;
    std::optional<std::string> base;            // none: the remote's default branch
    std::optional<std::string> branch;          // the task's own branch, fetched too when it is "agent/..."
    std::optional<std::string> fetch_template;  // TARVO_TASK_FETCH_URL
};

// Fetches the base (and the task's branch when the remote has it) into refs/remotes/origin/ of the checkout
// in `dir`; the base branch's name.
boost::asio::awaitable<errors::Result<std::string>> fetch_base(std::filesystem::path dir, FetchRequest request);

// Brings origin's copy of the request's base (it must be given) up to date in the checkout in `dir`, by
// the same rule as fetch_base, and nothing else: no default branch is learned, no task branch fetched.
boost::asio::awaitable<errors::Status> refresh_base(std::filesystem::path dir, FetchRequest request);

// A branch name git itself accepts, checked before the name reaches any other git command.
boost::asio::awaitable<bool> valid_branch(const std::filesystem::path& dir, const std::string& name);

struct Cloned {
    std::filesystem::path checkout;
    std::string base;
};

// Clones owner/repo into root/owner/repo through a staging folder under root/.partial, fetching only the
// base (and the task's branch); nothing is left at the target when it fails.
boost::asio::awaitable<errors::Result<Cloned>> clone(std::filesystem::path root, std::string owner, std::string repo,
                                                     FetchRequest request);

}  // namespace tasks
