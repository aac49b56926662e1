#include <TarvoKit/Wire/Decisions.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::DecisionOption)
WIRE_CODING_INSTANTIATE(Wire::Decision)
WIRE_CODING_INSTANTIATE(Wire::DecisionEvent)
