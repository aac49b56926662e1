#pragma once
// A proof run as "task.prove" asks for it, and its checks and screens as "task.proved" reports them.
#include <TarvoKit/Wire/RunnerToolReports.h>
#include <TarvoKit/Wire/ServerToRunnerToolOrders.h>

namespace proof {

using Prove = Wire::ServerToRunnerTaskProve;
using CheckResult = Wire::RunnerCheckResult;
using ScreenProof = Wire::RunnerScreenProof;

}  // namespace proof
