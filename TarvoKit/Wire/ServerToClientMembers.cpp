// The union's copying, moving, equality and hashing, in a file of their own so that they compile
// beside its coder rather than after it.
#include <TarvoKit/Wire/ServerToClient.h>

namespace Wire {
WIRE_UNION_INSTANTIATE(ServerToClient)
} // namespace Wire
