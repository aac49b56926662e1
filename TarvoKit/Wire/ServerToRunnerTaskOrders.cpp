#include <TarvoKit/Wire/ServerToRunnerTaskOrders.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerTaskProveChecks)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerTaskDiff)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerTaskMergeCheck)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerTaskMerge)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerTaskHandoff)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerTaskCleanup)
