#include <TarvoKit/Wire/ReviewThreads.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ReviewNote)
WIRE_CODING_INSTANTIATE(Wire::ReviewThreadComment)
WIRE_CODING_INSTANTIATE(Wire::ReviewThread)
WIRE_CODING_INSTANTIATE(std::vector<Wire::ReviewThread>)
