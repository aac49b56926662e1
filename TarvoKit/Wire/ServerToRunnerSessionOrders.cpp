#include <TarvoKit/Wire/ServerToRunnerSessionOrders.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerSessionOpen)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerSessionResize)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerSessionKill)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerSessionEventsSubscribe)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerSessionInput)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerSessionReplay)
