#include "proof/Routes.h"

#include "dispatch/Handle.h"
#include "proof/Prove.h"
#include "proof_job/Fetch.h"

namespace asio = boost::asio;

namespace proof::routes {

asio::awaitable<void> prove(dispatch::Shared shared, const in::TaskProve& m) {
    ProveSetup setup;
    setup.emit = [outbox = shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    setup.fetch_base = [](std::filesystem::path worktree, std::string, std::optional<std::string> base) {
        return proof_job::fetch_branches(std::move(worktree), std::move(base), std::nullopt);
    };
    setup.capabilities = shared.capabilities->get();
    co_await run_prove(*shared.proving, Prove(m), std::move(setup));
}

}  // namespace proof::routes
