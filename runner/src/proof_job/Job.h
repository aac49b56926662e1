#pragma once
// The checks job: the factory's "task.prove_checks". It runs a task's checks against one exact commit of
// the task's branch in a temporary detached worktree, without an agent session or the task's own
// worktree, and answers with one "task.checks_proved" whatever happens.
#include "proof_run/Prove.h"
#include "protocol/Outbound.h"
#include "secrets/Request.h"

#include <TarvoKit/Wire/ServerToRunnerTaskOrders.h>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace proof_job {

using ProveChecks = Wire::ServerToRunnerTaskProveChecks;
using Answer = protocol::outbound::TaskChecksProved;

// Finds or makes the checkout of the job's repository and fetches the task's branch into it: the root of
// the main checkout.
using Checkout = std::function<boost::asio::awaitable<errors::Result<std::filesystem::path>>(const ProveChecks&)>;

struct JobSetup {
    // Where the secrets request goes, and where it waits for its reply.
    secrets::Send send;
    std::shared_ptr<secrets::Requests> secrets = std::make_shared<secrets::Requests>();
    Checkout checkout;
    std::vector<std::string> capabilities;
    proof::LookUpPath login_path = proof::login_path;
    // Each check's time limit: that of a task's own checks, which a test may shorten.
    std::chrono::seconds limit = proof::kCheckLimit;
    std::chrono::steady_clock::duration secrets_limit = secrets::kAnswerLimit;
};

// Why the request cannot be given to git: a head that is not a full commit id, a branch or base that is
// not a branch name. Nothing when it can.
std::optional<std::string> refusal(const ProveChecks& request);

// The whole job: its answer. Never fails. Its worktree lives in a fresh folder of its own inside this
// user's private folder under `temp_root`; only that folder is removed afterwards.
boost::asio::awaitable<Answer> prove(std::filesystem::path temp_root, ProveChecks request, JobSetup setup);

}  // namespace proof_job
