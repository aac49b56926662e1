#include <TarvoKit/Wire/RunnerMessageRequests.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::RunnerMessageDraftProgress)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageDraftDone)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageTaskTokenRequest)
WIRE_CODING_INSTANTIATE(Wire::RunnerMessageSecretsRequest)
