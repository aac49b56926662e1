#include <TarvoKit/Wire/ServerToRunnerToolOrders.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerThumbWatch)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerThumbsWatch)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerHttpRequest)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerTaskProve)
