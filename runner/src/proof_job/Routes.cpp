#include "proof_job/Routes.h"

#include "proof_job/Checkout.h"
#include "proof_job/Job.h"
#include "proof_job/Names.h"

namespace asio = boost::asio;

namespace proof_job::routes {

asio::awaitable<void> prove_checks(Needs shared, const in::TaskProveChecks& m) {
    JobSetup setup;
    setup.send = [outbox = shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    // Where checkouts live is read afresh for every job.
    setup.secrets = shared.secrets;
    setup.checkout = [send = setup.send, cloning = shared.cloning, repos = shared.repos,
                      tokens = shared.tokens](const ProveChecks& request) {
        return find_checkout(send, tasks::Checkouts{*cloning, *repos, *tokens}, tasks::Places::here(repos->roots),
                             request);
    };
    setup.capabilities = shared.capabilities->get();
    auto answer = co_await prove(temp_root(), ProveChecks(m), std::move(setup));
    shared.outbox->emit(std::move(answer));
}

}  // namespace proof_job::routes
