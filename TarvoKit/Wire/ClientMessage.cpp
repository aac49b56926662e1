#include <TarvoKit/Wire/ClientMessage.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ClientMessageSubscribe)
WIRE_CODING_INSTANTIATE(Wire::ClientMessagePushDevices)
WIRE_CODING_INSTANTIATE(Wire::ClientMessageReposRefresh)
WIRE_CODING_INSTANTIATE(Wire::ClientMessage)
