#include <TarvoKit/Wire/TaskStart.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ResumeFrom)
WIRE_CODING_INSTANTIATE(Wire::WorktreeSpec)
WIRE_CODING_INSTANTIATE(Wire::ProjectSettings)
WIRE_CODING_INSTANTIATE(Wire::TaskProject)
WIRE_CODING_INSTANTIATE(Wire::TaskStart)
WIRE_CODING_INSTANTIATE(Wire::Unattended)
