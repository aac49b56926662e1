#include "sessions/Sessions.h"

#include "base/Overloaded.h"
#include "secrets/Request.h"

#include <boost/asio/co_spawn.hpp>
#include <exception>
#include <spdlog/spdlog.h>

namespace sessions {

namespace {

boost::asio::awaitable<void> refetch(Sessions sessions, secrets::Pending pending,
                                     std::chrono::steady_clock::duration limit) {
    const secrets::Send send = [sessions](protocol::Outbound message) { sessions.emit(std::move(message)); };
    const std::optional<std::string> task = pending.task;
    auto answer = co_await secrets::request(send, task, pending.repo, limit);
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
void Sessions::refetch_secrets(std::chrono::steady_clock::duration limit) const {
    std::vector<secrets::Pending> pending;
    {
        std::lock_guard lock(m_state->secrets_mutex);
        pending.swap(m_state->secrets);
    }
    for (auto& entry : pending) {
        boost::asio::co_spawn(m_state->executor, refetch(*this, std::move(entry), limit),
                              [](std::exception_ptr failure) {
                                  if (!failure) return;
                                  try {
                                      std::rethrow_exception(failure);
                                  } catch (const std::exception& error) {
                                      spdlog::error("asking the factory again for secrets failed: {}", error.what());
                                  }
                              });
    }
}

}  // namespace sessions
