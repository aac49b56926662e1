#include "secrets/Request.h"

#include "base/SecretValues.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;

namespace secrets {

// The reply reaches its waiter through a channel of one place; a reply that comes after the waiter gave
// up finds it gone from the table and is never sent.
struct Waiter {
    explicit Waiter(asio::any_io_executor executor) : channel(std::move(executor), 1) {}
    asio::experimental::concurrent_channel<void(boost::system::error_code, protocol::inbound::SecretsReply)> channel;
};

// Holds a request's place in the table for as long as its waiter waits, however the wait ends.
class Requests::Registration {
public:
    Registration(Requests& table, std::string reqId, std::shared_ptr<Waiter> waiter)
        : m_table(table), m_reqId(std::move(reqId)) {
        std::lock_guard lock(m_table.m_mutex);
        m_table.m_waiters.emplace(m_reqId, std::move(waiter));
    }
    ~Registration() {
        std::lock_guard lock(m_table.m_mutex);
        m_table.m_waiters.erase(m_reqId);
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    Requests& m_table;
    std::string m_reqId;
};

namespace {

Answer answer_of(protocol::inbound::SecretsReply reply) {
    if (reply.error) return Refused{std::move(*reply.error), std::move(reply.code)};
    Values values = reply.values ? std::move(*reply.values) : Values{};
    for (const auto& [name, value] : values) remember(value);
    return values;
}

}  // namespace

asio::awaitable<Answer> Requests::request(Send send, std::optional<std::string> task, std::string repo,
                                          std::chrono::steady_clock::duration limit) {
    using namespace asio::experimental::awaitable_operators;
    auto executor = co_await asio::this_coro::executor;
    auto waiter = std::make_shared<Waiter>(executor);
    std::string reqId = wire::Uuid::v4().text();
    const Registration registration(*this, reqId, waiter);
    send(protocol::outbound::SecretsRequest{reqId, std::move(task), std::move(repo)});

    asio::steady_timer deadline(executor, limit);
    auto reply = waiter->channel.async_receive(asio::as_tuple(asio::use_awaitable));
    auto too_late = deadline.async_wait(asio::as_tuple(asio::use_awaitable));
    auto first = co_await (std::move(reply) || std::move(too_late));
    if (first.index() == 1) co_return errors::Error("The factory didn't answer in time.");
    auto& [failure, answer] = std::get<0>(first);
    if (failure) co_return errors::Error(failure.message()).context("waiting for the factory's secrets");
    co_return answer_of(std::move(answer));
}

void Requests::resolve(protocol::inbound::SecretsReply reply) {
    std::shared_ptr<Waiter> waiter;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_waiters.find(reply.reqId);
        if (found == m_waiters.end()) return;
        waiter = std::move(found->second);
        m_waiters.erase(found);
    }
    waiter->channel.try_send(boost::system::error_code{}, std::move(reply));
}

std::size_t Requests::waiting() const {
    std::lock_guard lock(m_mutex);
    return m_waiters.size();
}

}  // namespace secrets
