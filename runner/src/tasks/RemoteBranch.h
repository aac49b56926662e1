#pragma once
// Deleting a merged task's branch on origin as the task is cleaned up, by the rule of every push the runner
// makes (tasks/Push.h): as the factory's GitHub App, with the token the factory grants. A clean-up carries
// no leave to use this machine's own git credentials, so without the App the branch stays on origin and
// the note says why; nothing else of the clean-up fails for it.
#include "tasks/Tokens.h"
#include "worktrees/Names.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tasks {

inline constexpr std::chrono::seconds REMOTE_LIMIT{60};

struct RemoteBranch {
    std::string task_id;
    // The repository's main checkout, as git lists it.
    std::filesystem::path root;
    worktrees::Listed main;
    std::string branch;
    // The commits the task's pull request has pointed at.
    std::vector<std::string> heads;
};

// Deletes the branch on origin when its tip there is a head of the pull request or in the default branch;
// the note says what became of it. Never fails. The token request goes out through `emit` and waits in
// `tokens`, which must outlive the deletion.
boost::asio::awaitable<std::string> delete_remote_branch(Emit emit, Tokens& tokens, RemoteBranch request);

}  // namespace tasks
