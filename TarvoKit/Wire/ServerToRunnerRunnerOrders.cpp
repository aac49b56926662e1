#include <TarvoKit/Wire/ServerToRunnerRunnerOrders.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerRunnerUpdate)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerRunnerRestart)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerAgentLogin)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerMcpResponse)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerTaskFinish)
