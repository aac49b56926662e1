#include "tasks/Tokens.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;

namespace tasks {

// The reply reaches its waiter through a channel of one place; a reply that comes after the waiter gave
// up finds it gone from the table and is never sent.
struct TokenWaiter {
    explicit TokenWaiter(asio::any_io_executor executor) : channel(std::move(executor), 1) {}
    asio::experimental::concurrent_channel<void(boost::system::error_code, TokenReply)> channel;
};

// Holds a request's place in the table for as long as its waiter waits, however the wait ends.
class Tokens::Registration {
public:
    Registration(Tokens& table, std::string req_id, std::shared_ptr<TokenWaiter> waiter)
        : m_table(table), m_req_id(std::move(req_id)) {
        const std::lock_guard lock(m_table.m_mutex);
        m_table.m_waiters.insert_or_assign(m_req_id, std::move(waiter));
    }
    ~Registration() {
        const std::lock_guard lock(m_table.m_mutex);
        m_table.m_waiters.erase(m_req_id);
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    Tokens& m_table;
    std::string m_req_id;
};

namespace {

constexpr std::string_view TOO_LATE = "The control plane didn't send a GitHub token in time.";
constexpr std::string_view EMPTY = "The control plane sent back an empty token.";

}  // namespace

TokenOutcome outcome_of(TokenReply reply) {
    if (reply.error) {
        if (reply.code == "no_app" || reply.code == "not_installed") return NotInstalled{std::move(*reply.error)};
        return errors::Error(std::move(*reply.error));
    }
    if (!reply.token || reply.token->empty()) return errors::Error(std::string(EMPTY));
    return Granted{std::move(*reply.token), std::move(reply.settings_url)};
}

asio::awaitable<TokenOutcome> Tokens::request(std::optional<std::string> purpose, Emit emit, std::string task_id,
                                              std::string owner, std::string repo,
                                              std::chrono::steady_clock::duration limit) {
    using namespace asio::experimental::awaitable_operators;
    auto executor = co_await asio::this_coro::executor;
    auto waiter = std::make_shared<TokenWaiter>(executor);
    std::string req_id = wire::Uuid::v4().text();
    const Registration registration(*this, req_id, waiter);
    protocol::outbound::TaskTokenRequest request;
    request.reqId = req_id;
    request.taskId = std::move(task_id);
    request.owner = std::move(owner);
    request.repo = std::move(repo);
    request.purpose = std::move(purpose);
    emit(protocol::Outbound(wire::RunnerMessage(std::move(request))));

    asio::steady_timer deadline(executor, limit);
    auto reply = waiter->channel.async_receive(asio::as_tuple(asio::use_awaitable));
    auto too_late = deadline.async_wait(asio::as_tuple(asio::use_awaitable));
    auto first = co_await (std::move(reply) || std::move(too_late));
    if (first.index() == 1) co_return errors::Error(std::string(TOO_LATE));
    auto& [failure, answer] = std::get<0>(first);
    if (failure) co_return errors::Error(std::string(TOO_LATE));
    co_return outcome_of(std::move(answer));
}

void Tokens::resolve(const std::string& req_id, TokenReply reply) {
    std::shared_ptr<TokenWaiter> waiter;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_waiters.find(req_id);
        if (found == m_waiters.end()) return;
        waiter = std::move(found->second);
        m_waiters.erase(found);
    }
    waiter->channel.try_send(boost::system::error_code{}, std::move(reply));
}

std::size_t Tokens::waiting() const {
    const std::lock_guard lock(m_mutex);
    return m_waiters.size();
}

}  // namespace tasks
