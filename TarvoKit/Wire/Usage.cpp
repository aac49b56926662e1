#include <TarvoKit/Wire/Usage.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::Battery)
WIRE_CODING_INSTANTIATE(Wire::AgentInstall)
WIRE_CODING_INSTANTIATE(Wire::Health)
WIRE_CODING_INSTANTIATE(Wire::UsageReading)
WIRE_CODING_INSTANTIATE(Wire::UsageAccountRef)
WIRE_CODING_INSTANTIATE(Wire::AgentUsage)
WIRE_CODING_INSTANTIATE(Wire::SessionCost)
WIRE_CODING_INSTANTIATE(Wire::AgentCap)
