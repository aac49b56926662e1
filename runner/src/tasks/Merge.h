#pragma once
// Whether a task's branch still merges into the newest base on origin, and merging it there: a merge
// commit made in the task's worktree, read, then pushed as the base branch; the task's branch removed from
// origin when it still points where it was merged; the worktree back on the task's branch. The merge reaches
// origin by the rule of every push (tasks/Push.h), and its commits are checked for secrets' values first.
#include "base/Errors.h"
#include "protocol/Inbound.h"
#include "tasks/Needs.h"
#include "tasks/Push.h"
#include "tasks/Tokens.h"

#include <TarvoKit/Wire/Checks.h>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>


namespace tasks {

using Merge = protocol::inbound::TaskMerge;
using MergeCheck = protocol::inbound::TaskMergeCheck;

inline constexpr std::chrono::seconds MERGE_TREE_LIMIT{180};

// What became of the task's branch on origin after its merge.
struct BranchDeletion {
    enum Case { Deleted, Gone, Moved, Failed };
    Case outcome = Failed;
    std::string reason;  // why, for Failed

    // "deleted", "gone", "moved" or "failed: " and the reason.
    std::string note() const;
};

struct Merged {
    std::string commit;
    BranchDeletion branch;
};

// The files that conflict when HEAD is merged into origin/<base>, after fetching it by the rule of every
// fetch (tasks/Fetch.h), whose token request for the task goes out through `emit` and waits in `tokens`;
// empty when it merges cleanly.
boost::asio::awaitable<errors::Result<std::vector<std::string>>> merge_check(std::filesystem::path dir,
                                                                             std::string base, std::string task_id,
                                                                             Emit emit, Tokens& tokens);
// The failed check a finish reports for a branch that no longer merges.
Wire::CheckRun merge_conflicts(const std::string& base, const std::vector<std::string>& conflicts);
// The conflicting paths of merge-tree's output (its first line is the tree): trimmed, once each, in order.
std::vector<std::string> conflicted_paths(std::string_view merge_tree_output);

// The token request goes out through `emit` and waits in `tokens`, which must outlive the merge.
boost::asio::awaitable<errors::Result<Merged>> merge(std::filesystem::path dir, Merge request, Emit emit,
                                                     Tokens& tokens);
// The merge, then the worktree back on the task's branch whatever the merge's outcome.
boost::asio::awaitable<errors::Result<Merged>> merge_and_switch_back(std::filesystem::path dir, Merge request,
                                                                     Emit emit, Tokens& tokens);
// Never fails: a removal origin refuses is reported as Failed.
boost::asio::awaitable<BranchDeletion> delete_merged_branch(std::filesystem::path dir, Merge request,
                                                            const PushRoute& route);

// Each answers its request with exactly one message.
boost::asio::awaitable<void> run_merge_check(Needs shared, const MergeCheck& request);
boost::asio::awaitable<void> run_merge(Needs shared, const Merge& request);

}  // namespace tasks
