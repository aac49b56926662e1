#include "connection/Outbox.h"

#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;

namespace connection {

// A doorbell of one permit: ringing it while it is already rung changes nothing.
struct Outbox::Bell {
    explicit Bell(asio::any_io_executor executor) : channel(std::move(executor), 1) {}
    asio::experimental::concurrent_channel<void(boost::system::error_code)> channel;
};

bool is_result(const Event& event) {
    const auto* message = std::get_if<std::unique_ptr<protocol::Outbound>>(&event);
    return message && *message && !(*message)->stale_offline();
}

Outbox::Outbox(asio::any_io_executor executor, std::size_t capacity)
    : m_capacity(capacity), m_bell(std::make_unique<Bell>(std::move(executor))) {}

Outbox::~Outbox() = default;

void Outbox::emit(protocol::Outbound message) {
    push(std::make_unique<protocol::Outbound>(std::move(message)), false);
}

void Outbox::emit_output(wire::Uuid session, std::string bytes) {
    push(TerminalOutput{session, std::move(bytes)}, false);
}

void Outbox::put_back(Event event) { push(std::move(event), true); }

void Outbox::push(Event event, bool front) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_events.size() >= m_capacity) {
            if (!is_result(event)) {
                if (m_refused++ % 1000 == 0)
                    spdlog::warn("the outbound queue is full ({} items); dropping reports and terminal output",
                                 m_events.size());
                return;
            }
            auto stale = std::find_if(m_events.begin(), m_events.end(), [](const Event& e) { return !is_result(e); });
            if (stale != m_events.end()) {
                m_events.erase(stale);
            } else {
                spdlog::warn("the outbound queue is full ({} results); dropping the oldest, a {} message",
                             m_events.size(), std::get<0>(m_events.front())->type());
                m_events.pop_front();
            }
        }
        if (front) m_events.push_front(std::move(event));
        else m_events.push_back(std::move(event));
    }
    ring();
}

void Outbox::ring() { m_bell->channel.try_send(boost::system::error_code{}); }

std::optional<Event> Outbox::take() {
    const std::lock_guard lock(m_mutex);
    if (m_events.empty()) return std::nullopt;
    Event event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

asio::awaitable<void> Outbox::ready() {
    if (size() > 0) co_return;
    co_await m_bell->channel.async_receive(asio::use_awaitable);
}

std::size_t Outbox::keep_results() {
    const std::lock_guard lock(m_mutex);
    const auto before = m_events.size();
    std::erase_if(m_events, [](const Event& event) { return !is_result(event); });
    m_refused = 0;
    return before - m_events.size();
}

std::size_t Outbox::size() const {
    const std::lock_guard lock(m_mutex);
    return m_events.size();
}

}  // namespace connection
