#include "sessions/Sessions.h"

#include "base/Overloaded.h"
#include "secrets/Request.h"

#include <spdlog/spdlog.h>

namespace sessions {

namespace {

boost::asio::awaitable<void> refetch(Sessions sessions, std::shared_ptr<secrets::Requests> requests,
                                     secrets::Pending pending, std::chrono::steady_clock::duration limit) {
    const secrets::Send send = [outbox = sessions.state()->outbox](protocol::Outbound message) {
        outbox->emit(std::move(message));
    };
    const std::optional<std::string> task = pending.task;
    auto answer = co_await requests->request(send, task, pending.repo, limit);
    std::visit(Overloaded{
                   [](const secrets::Values&) {},
                   [&](const secrets::Refused& refused) {
                       spdlog::info("task {}: the factory won't release {}'s secrets again: {}", pending.task,
                                    pending.repo, refused.message);
                   },
                   [&](const errors::Error& error) {
                       spdlog::warn("task {}: couldn't get {}'s secrets again: {}", pending.task, pending.repo,
                                    error.chain());
                       std::lock_guard lock(sessions.state()->secrets_mutex);
                       sessions.state()->secrets.push_back(std::move(pending));
                   },
               },
               answer);
}

}  // namespace

// The whole list is taken out at once; a request that fails for any reason but a refusal puts its entry
// back, so that the next connection asks once more.
void Sessions::refetch_secrets(std::shared_ptr<secrets::Requests> requests,
                               std::chrono::steady_clock::duration limit) const {
    std::vector<secrets::Pending> pending;
    {
        std::lock_guard lock(m_state->secrets_mutex);
        pending.swap(m_state->secrets);
    }
    for (auto& entry : pending)
        spawn("asking the factory again for secrets", refetch(*this, requests, std::move(entry), limit));
}

}  // namespace sessions
