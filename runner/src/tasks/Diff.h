#pragma once
// What a task's branch changes against its base on origin: the changed files, the whole patch and each
// commit of the branch with its own files and patch. Only reads the worktree: nothing is fetched, so the
// comparison is with the origin/<base> the worktree already has.
#include "base/Errors.h"
#include "protocol/Inbound.h"
#include "tasks/Needs.h"

#include <TarvoKit/Wire/Checks.h>
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


namespace tasks {

// The longest patch sent, for the whole branch and for each commit.
inline constexpr std::size_t PATCH_CUT = 1'048'576;
// What the commits may take of one answer, less what the file list and the whole patch take.
inline constexpr std::size_t DIFF_BUDGET = 4'128'768;

struct DiffReport {
    std::vector<Wire::DiffStat> files;
    std::string patch;
    bool truncated = false;
    std::vector<Wire::DiffCommit> commits;
};

// One record of the branch's log, as git printed it.
struct LoggedCommit {
    std::string sha;
    std::string author;
    std::string time;
    std::string subject;
    std::optional<std::string> body;
};

// "added<TAB>removed<TAB>path" lines; binary files (git's "-") and unreadable counts give 0.
std::vector<Wire::DiffStat> numstat(std::string_view text);
// Records ended by U+001E with fields split by U+001F; records of fewer than four fields are skipped.
std::vector<LoggedCommit> parse_log(std::string_view text);
// Seconds since 1970 as git printed them, in milliseconds; 0 for anything that is not a number.
std::uint64_t commit_millis(std::string_view seconds);
// Cuts the patch to PATCH_CUT bytes at a character boundary; true when it was cut.
bool cut_patch(std::string& patch);
// What the file list costs against the budget.
std::size_t files_cost(const std::vector<Wire::DiffStat>& files);

boost::asio::awaitable<errors::Result<DiffReport>> diff_report(std::filesystem::path dir, std::string base);
// Answers the request with exactly one "task.diff".
boost::asio::awaitable<void> run_diff(Needs shared, const protocol::inbound::TaskDiff& request);

}  // namespace tasks
