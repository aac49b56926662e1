#include <TarvoKit/Wire/ServerToRunner.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ServerToRunner)

namespace Wire {
WIRE_UNION_INSTANTIATE(ServerToRunner)
} // namespace Wire
