#include <TarvoKit/Wire/TaskEvents.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::TaskEvent)
WIRE_CODING_INSTANTIATE(Wire::StageSpan)
WIRE_CODING_INSTANTIATE(Wire::Question)
WIRE_CODING_INSTANTIATE(Wire::HandOption)
WIRE_CODING_INSTANTIATE(Wire::Hand)
