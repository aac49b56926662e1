#include "secrets/Routes.h"

#include "secrets/Request.h"

namespace secrets::routes {

void reply(const dispatch::Shared&, in::SecretsReply m) { resolve(std::move(m)); }

}  // namespace secrets::routes
