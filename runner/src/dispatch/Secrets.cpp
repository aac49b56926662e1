#include "dispatch/Handlers.h"

#include "secrets/Request.h"

namespace dispatch {

// Inline, so replies reach their waiters in arrival order.
void route(const Shared&, in::SecretsReply message) { secrets::resolve(std::move(message)); }

}  // namespace dispatch
