#pragma once
// A project's settings as a git reference has them: the factory's settings for the folder's repository with
// the repository settings file, as committed at the reference, laid over them. Proof runs read the file on
// the fetched base branch, so a task cannot change how its own proof is made.
#include "zezuzoz/Records.h"
#include "zezuzoz/WithFile.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zezuzoz {

// The settings file as committed at the reference: no file, its text, or why it cannot be used (over
// 64 KB, unreadable, not UTF-8).
boost::asio::awaitable<FileOutcome> file_at(std::filesystem::path folder, std::string reference);

// Nothing when the folder has no GitHub origin or no project's repo matches it (ASCII case ignored).
// `projects` must outlive the call.
boost::asio::awaitable<std::optional<Settings>> settings_at(std::filesystem::path folder, std::string reference,
                                                           const std::vector<Project>& projects);

}  // namespace zezuzoz
