#include <TarvoKit/Wire/Reviews.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ReviewRound)
WIRE_CODING_INSTANTIATE(Wire::ReviewCheck)
WIRE_CODING_INSTANTIATE(Wire::Finding)
WIRE_CODING_INSTANTIATE(Wire::AutoReview)
