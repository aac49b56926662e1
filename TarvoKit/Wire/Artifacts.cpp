#include <TarvoKit/Wire/Artifacts.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::MockLine)
WIRE_CODING_INSTANTIATE(Wire::Mockup)
WIRE_CODING_INSTANTIATE(Wire::Diagram)
WIRE_CODING_INSTANTIATE(Wire::Artifact)
