#pragma once
// What the factory names for a task's git work, checked before git changes anything: a branch name that
// git could read as an option, or that git itself would not take as a branch, is refused; so is a folder
// that is not a linked worktree on the task's branch.
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <string>
#include <string_view>

namespace tasks {

// Fails with "<name> isn't a branch name." unless git's check-ref-format takes refs/heads/<name> and the
// name does not begin with "-".
boost::asio::awaitable<errors::Status> check_branch_name(std::string name);
// The text with the user name and password of every address in it hidden ("https://***@host/..."), for
// git's messages, which name the remote as configured, before they leave the runner.
std::string redact_addresses(std::string_view text);
// The folder is the top of a linked worktree: never a repository's main checkout, never a folder inside a
// worktree. `cwd` is the folder as the factory named it, for the messages.
boost::asio::awaitable<errors::Status> check_linked_worktree(std::filesystem::path dir, std::string cwd);
// The folder is the top of a linked worktree with `branch` checked out; finishing, handing off and merging
// check it before git changes anything.
boost::asio::awaitable<errors::Status> check_task_worktree(std::filesystem::path dir, std::string cwd,
                                                           std::string branch);

}  // namespace tasks
