#include <TarvoKit/Wire/PullRequests.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::CICheck)
WIRE_CODING_INSTANTIATE(Wire::PullRequest)
WIRE_CODING_INSTANTIATE(Wire::TicketLink)
WIRE_CODING_INSTANTIATE(Wire::Footprint)
