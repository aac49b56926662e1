#include <TarvoKit/Wire/RunnerMessageRunnerReports.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::RunnerMessageUpdateStatus)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageAgentLoginStatus)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageUsage)
WIRE_CODING_INSTANTIATE(Wire::RunnerUsageAccount)
WIRE_CODING_INSTANTIATE(Wire::RunnerAgentUsage)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageSessionCost)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageMcpRequest)
