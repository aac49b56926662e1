#include <TarvoKit/Wire/Members.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::Member)
WIRE_CODING_INSTANTIATE(Wire::Presence)
WIRE_CODING_INSTANTIATE(Wire::PushDevice)
WIRE_CODING_INSTANTIATE(Wire::QuietWindow)
WIRE_CODING_INSTANTIATE(Wire::QuietHours)
