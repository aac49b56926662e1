#pragma once
// Proof runs: the factory's "task.prove". A run fetches the task's base branch, takes the project's settings
// as committed there (never from the task's own worktree, so a task cannot loosen its own proof), runs the
// check commands one after another in the worktree, photographs the app when every check passed, notes the
// worktree's commit and answers with one "task.proved". One run per task at a time.
#include "base/Errors.h"
#include "proof/Check.h"
#include "proof/Records.h"
#include "protocol/Outbound.h"
#include "zezuzoz/Records.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace proof {

// The tasks whose proof run is under way.
class Proving {
public:
    // False when the task's run is already under way.
    bool add(const std::string& task);
    void remove(const std::string& task);

private:
    std::mutex m_mutex;
    std::set<std::string> m_tasks;
};

struct ChecksOutcome {
    std::vector<CheckResult> results;
    std::vector<Wire::NotRunCheck> not_run;
    // Every check that ran passed, and every one that did not was skipped for a missing capability.
    bool passed() const;
};

// Told before each command starts: the command, its place among all checks (from 1) and their number.
using Progress = std::function<void(const std::string& command, std::size_t n, std::size_t of)>;

struct ChecksPlace {
    std::filesystem::path worktree;
    std::vector<std::string> capabilities;
    std::optional<std::string> login_path;
    std::chrono::seconds limit = kCheckLimit;
};

bool passed(const CheckResult& result);

// Runs the check lines in order: a line tagged with a capability this machine lacks is skipped; the first
// failure (or time-out) stops the run and the lines after it are reported as not reached.
boost::asio::awaitable<ChecksOutcome> run_checks(std::vector<std::string> lines, ChecksPlace place, Progress progress);

// What screen capture gets once the checks passed.
struct ScreensRequest {
    std::filesystem::path worktree;
    std::string task_id;
    zezuzoz::Settings settings;
    std::string base_reference;
    std::optional<std::string> login_path;
};
using CaptureScreens = std::function<boost::asio::awaitable<std::vector<ScreenProof>>(ScreensRequest)>;

// Fetches the base branch into the worktree's checkout: the base branch's name, or why it could not.
using FetchBase = std::function<boost::asio::awaitable<errors::Result<std::string>>(
    std::filesystem::path worktree, std::string task_id, std::optional<std::string> base)>;

using LookUpPath = std::function<boost::asio::awaitable<std::optional<std::string>>()>;

// What a run takes from the runner around it.
struct ProveSetup {
    std::function<void(protocol::Outbound)> emit;
    FetchBase fetch_base;
    std::vector<std::string> capabilities;
    LookUpPath login_path = proof::login_path;
    std::chrono::seconds check_limit = kCheckLimit;
    CaptureScreens capture;
};

// The body of a run: its answer. Never fails; what went wrong is in the answer.
boost::asio::awaitable<protocol::outbound::TaskProved> prove_task(Prove prove, ProveSetup setup);

// The whole run for one request: nothing when the task's run is already under way (logged), else the
// answer queued through `setup.emit`.
boost::asio::awaitable<void> run_prove(Proving& proving, Prove prove, ProveSetup setup);

}  // namespace proof
