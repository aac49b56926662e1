#pragma once
// Bringing a task's base branch (and its own branch) from the origin into a checkout's remote-tracking
// refs, for the proofs that read the base's settings and check out the task's commit. Names the factory
// sent are checked as branch names before git sees them.
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>
#include <string>

namespace proof_job {

// The base branch's name (the given one, else the origin's default), once it and, when given, the task's
// `agent/` branch are fetched into refs/remotes/origin/.
boost::asio::awaitable<errors::Result<std::string>> fetch_branches(std::filesystem::path folder,
                                                                  std::optional<std::string> base,
                                                                  std::optional<std::string> branch);

}  // namespace proof_job
