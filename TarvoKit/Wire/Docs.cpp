#include <TarvoKit/Wire/Docs.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::Doc)
WIRE_CODING_INSTANTIATE(Wire::DocAnchor)
WIRE_CODING_INSTANTIATE(Wire::DocComment)
WIRE_CODING_INSTANTIATE(Wire::DocSuggestion)
WIRE_CODING_INSTANTIATE(Wire::DocAgentRun)
WIRE_CODING_INSTANTIATE(Wire::DocThread)
