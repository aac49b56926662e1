#include <TarvoKit/Wire/RunnerMessage.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::RunnerMessage)
