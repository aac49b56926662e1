#include "drafts/Routes.h"

#include "drafts/Draft.h"

namespace drafts::routes {

boost::asio::awaitable<void> start(Needs shared, const in::DraftRun& m) {
    Emit emit = [outbox = shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    co_await run(m, shared.drafts, std::move(emit));
}

void cancel(const Needs& shared, in::DraftCancel m) { shared.drafts->cancel(m.id); }

}  // namespace drafts::routes
