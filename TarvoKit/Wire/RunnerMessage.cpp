#include <TarvoKit/Wire/RunnerMessage.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::RunnerMessage)

namespace Wire {
WIRE_UNION_INSTANTIATE(RunnerMessage)
} // namespace Wire
