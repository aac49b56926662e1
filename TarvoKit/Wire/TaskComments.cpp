#include <TarvoKit/Wire/TaskComments.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::Comment)
WIRE_CODING_INSTANTIATE(Wire::ChangeRequest)
WIRE_CODING_INSTANTIATE(Wire::AskSnapshotOption)
WIRE_CODING_INSTANTIATE(Wire::AskSnapshot)
