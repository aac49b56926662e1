#pragma once
// Where a checks job finds the task's commit: the main checkout holding the job's folder when this machine
// has that folder, else the checkout of the job's repository in the places checkouts live, cloned into the
// runner's own folder when there is none; with the base and the task's branch fetched from the origin (a
// GitHub origin through a short-lived token from the factory).
#include "base/Errors.h"
#include "proof_job/Job.h"
#include "tasks/Places.h"
#include "tasks/Start.h"
#include "tasks/Tokens.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>

namespace proof_job {

// The main checkout's root, fetched. Finding, cloning and fetching a repository's checkout happen under the
// clone lock, which is released before this returns; a folder takes no lock.
boost::asio::awaitable<errors::Result<std::filesystem::path>> find_checkout(tasks::Emit send, tasks::Checkouts checkouts,
                                                                            tasks::Places places, ProveChecks request);

}  // namespace proof_job
