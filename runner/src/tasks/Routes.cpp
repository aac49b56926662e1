#include "tasks/Routes.h"

#include "tasks/Tokens.h"

namespace tasks::routes {

void token_reply(const Needs& shared, in::TaskToken m) {
    shared.tokens->resolve(m.reqId, TokenReply{std::move(m.token), std::move(m.error), std::move(m.code), std::move(m.settingsUrl)});
}

}  // namespace tasks::routes
