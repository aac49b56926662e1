#include <TarvoKit/Wire/Checks.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::NotRunCheck)
WIRE_CODING_INSTANTIATE(Wire::TaskNotRun)
WIRE_CODING_INSTANTIATE(Wire::CheckRun)
WIRE_CODING_INSTANTIATE(Wire::AppleChecks)
WIRE_CODING_INSTANTIATE(Wire::DiffStat)
WIRE_CODING_INSTANTIATE(Wire::DiffCommit)
WIRE_CODING_INSTANTIATE(std::vector<Wire::DiffCommit>)
