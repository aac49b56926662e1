#include <TarvoKit/Wire/Intake.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::IntakeMessage)
WIRE_CODING_INSTANTIATE(Wire::IntakeRequest)
WIRE_CODING_INSTANTIATE(Wire::Note)
