#include <TarvoKit/Wire/Goals.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::Goal)
WIRE_CODING_INSTANTIATE(Wire::PlanStep)
WIRE_CODING_INSTANTIATE(Wire::Evidence)
WIRE_CODING_INSTANTIATE(Wire::DoneItem)
