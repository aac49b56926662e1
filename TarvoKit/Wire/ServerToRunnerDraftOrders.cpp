#include <TarvoKit/Wire/ServerToRunnerDraftOrders.h>

#include <TarvoKit/Wire/CodingImpl.h>

WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerDraftRun)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerDraftCancel)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerTaskToken)
WIRE_CODING_INSTANTIATE(Wire::ServerToRunnerSecretsReply)
