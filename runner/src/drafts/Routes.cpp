#include "drafts/Routes.h"

#include "dispatch/Handle.h"
#include "drafts/Draft.h"

namespace drafts::routes {

boost::asio::awaitable<void> start(dispatch::Shared shared, const in::DraftRun& m) {
    Emit emit = [outbox = shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    co_await run(m, shared.drafts, std::move(emit));
}

void cancel(const dispatch::Shared& shared, in::DraftCancel m) { shared.drafts->cancel(m.id); }

}  // namespace drafts::routes
