#include <TarvoKit/Wire/RiskPolicy.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::PromptAdditions)
WIRE_CODING_INSTANTIATE(Wire::SensitiveArea)
WIRE_CODING_INSTANTIATE(Wire::RiskClassifier)
WIRE_CODING_INSTANTIATE(Wire::RiskPolicy)
WIRE_CODING_INSTANTIATE(Wire::RiskAcceptance)
