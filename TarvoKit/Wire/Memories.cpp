#include <TarvoKit/Wire/Memories.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::MemoryScope)
WIRE_CODING_INSTANTIATE(Wire::MemorySource)
WIRE_CODING_INSTANTIATE(Wire::Memory)
