#include "secrets/Routes.h"

#include "secrets/Request.h"

namespace secrets::routes {

void reply(const Needs& shared, in::SecretsReply m) { shared.secrets->resolve(std::move(m)); }

}  // namespace secrets::routes
