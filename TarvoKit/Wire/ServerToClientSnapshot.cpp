#include <TarvoKit/Wire/ServerToClientSnapshot.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ServerToClientSnapshot)
