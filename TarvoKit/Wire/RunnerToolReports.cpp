#include <TarvoKit/Wire/RunnerToolReports.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::RunnerCheckResult)
WIRE_CODING_INSTANTIATE(Wire::RunnerScreenProof)
WIRE_CODING_INSTANTIATE(Wire::RunnerTailnet)
WIRE_CODING_INSTANTIATE(Wire::RunnerPort)
WIRE_CODING_INSTANTIATE(Wire::RunnerPortsReport)
