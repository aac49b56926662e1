#include <TarvoKit/Wire/RunnerMessageSessionReports.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::RunnerMessageHello)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageCapabilities)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageHealth)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageSessionOpened)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageSessionError)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageSessionEnded)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageSessionActivity)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageSessionEvents)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageSessionReplay)
