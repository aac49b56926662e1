#pragma once
// Task start preparation: which of the factory's projects a task's worktree belongs to, the repository's
// settings file laid over that project's settings, the project block before the agent's prompt, and the
// rules and file report the factory gets when the task starts.
#include "zezuzoz/Records.h"
#include "zezuzoz/WithFile.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zezuzoz {

struct Prepared {
    std::optional<Rules> rules;         // only when a project matched
    std::optional<std::string> prompt;  // what the agent is to get
    std::optional<std::string> origin;  // owner/name of the worktree's origin remote
    std::optional<std::string> project; // the matched project's "repo" as the factory spelled it
    std::optional<FileReport> report;   // only when a project matched
};

// The folder's origin remote as owner/name when it is a GitHub repository; never fails.
boost::asio::awaitable<std::optional<std::string>> origin_repo(std::filesystem::path folder);

// Looks for ".zezuzoz.toml" directly inside the folder (links followed), refusing one over 64 KB unread.
FileOutcome read_file(const std::filesystem::path& folder);

// The rules the factory merges by.
Rules rules_of(const Settings& merged);

// Never fails: every problem ends up in the result. `projects` must outlive the call.
boost::asio::awaitable<Prepared> prepare(std::filesystem::path folder, const std::vector<Project>& projects,
                                         std::optional<std::string> prompt);

}  // namespace zezuzoz
