#pragma once
// The one outbound channel: every producer in the runner queues here and never waits; only the live
// connection takes from it. It is bounded, with these rules when it is full:
//   - terminal output and messages that are stale by nature (reports that the next connection sends
//     afresh, live event batches that a back-fill sends again) are refused;
//   - a result (an answer to a request, the end of a task or draft...) makes room by evicting the oldest
//     stale item, or, when only results are queued, the oldest result, with a warning naming its kind.
// Between connections `keep_results` drops everything but results, which the next connection sends
// right after its hello.
#include "protocol/Outbound.h"
#include "wire/Uuid.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace connection {

// Terminal bytes of one session, bound for the factory as binary frames.
struct TerminalOutput {
    wire::Uuid session;
    std::string bytes;
};

// One item of the channel: a boxed message (so that items stay small) or terminal output.
using Event = std::variant<std::unique_ptr<protocol::Outbound>, TerminalOutput>;

// Whether the event must survive a disconnection.
bool is_result(const Event& event);

inline constexpr std::size_t kOutboxCapacity = 10'000;

class Outbox {
public:
    // The executor is where `ready` waits; producers may be anywhere.
    explicit Outbox(boost::asio::any_io_executor executor, std::size_t capacity = kOutboxCapacity);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Queues a message or terminal output; safe from any thread, never waits.
    void emit(protocol::Outbound message);
    void emit_output(wire::Uuid session, std::string bytes);
    // Puts an event back at the front, as the next one to send (a result whose frame could not be written).
    void put_back(Event event);

    // The oldest event, without waiting.
    std::optional<Event> take();
    // Waits until an event may be queued (it may already have been taken by then).
    boost::asio::awaitable<void> ready();
    // Before a connection attempt: drops terminal output and stale messages; returns how many were dropped.
    std::size_t keep_results();

    std::size_t size() const;

private:
    void push(Event event, bool front);
    void ring();

    struct Bell;
    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::deque<Event> m_events;
    std::size_t m_refused = 0;
    std::unique_ptr<Bell> m_bell;
};

}  // namespace connection
