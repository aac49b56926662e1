#include "secrets/Routes.h"

#include "dispatch/Handle.h"
#include "secrets/Request.h"

namespace secrets::routes {

void reply(const dispatch::Shared& shared, in::SecretsReply m) { shared.secrets->resolve(std::move(m)); }

}  // namespace secrets::routes
