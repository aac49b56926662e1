#include <TarvoKit/Wire/ServerToClientReplies.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ServerToClientSessionEvents)
WIRE_CODING_INSTANTIATE(Wire::ServerToClientToast)
WIRE_CODING_INSTANTIATE(Wire::ServerToClientStats)
WIRE_CODING_INSTANTIATE(Wire::ServerToClientReport)
WIRE_CODING_INSTANTIATE(Wire::ServerToClientCheckLog)
WIRE_CODING_INSTANTIATE(Wire::ServerToClientError)
