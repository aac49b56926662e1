#pragma once
// The one outbound channel: every producer in the runner queues here and never waits; only the live
// connection takes from it.
//
// Messages are bounded by count, with these rules when the messages fill it:
//   - messages that are stale by nature (reports that the next connection sends afresh, live event
//     batches that a back-fill sends again) are refused;
//   - a result (an answer to a request, the end of a task or draft...) makes room by evicting the oldest
//     stale message, or, when only results are queued, the oldest result, with a warning naming its kind.
// Terminal output is bounded by bytes per session instead, and never takes a message's room nor gives up
// its own for one. While a connection is up nothing of it is dropped: a session whose queued output
// reaches the backlog limit has its reader held by `room_for_output` (so tmux stops reading its pane) until
// the connection has taken some. While offline the reader is not held; output over the limit is dropped.
// Between connections `keep_results` drops everything but results, which the next connection sends
// right after its hello, and tells what it dropped; a connection puts back the results it wrote that the
// factory did not confirm.
#include "base/Errors.h"
#include "connection/Sender.h"
#include "protocol/Outbound.h"
#include "runtime/Wake.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace connection {

// Terminal bytes of one session, bound for the factory as binary frames.
struct TerminalOutput {
    wire::Uuid session;
    std::string bytes;
};

// A result that an earlier run of the runner wrote and the factory never confirmed, as it was written then.
struct KeptResult {
    std::string text;
};

// One item of the channel: a boxed message (so that items stay small), terminal output or a kept result.
using Event = std::variant<std::unique_ptr<protocol::Outbound>, TerminalOutput, KeptResult>;

inline constexpr std::size_t kOutboxCapacity = 10'000;
// Queued terminal output per session at which its reader waits (online) or its output is dropped (offline).
inline constexpr std::size_t kOutputBacklog = 1'048'576;
// Output of a session joins the piece it queued last while that is still waiting behind no message and the
// two stay within this: a session streaming faster than the connection sends goes as one frame per send,
// not one per piece its reader took.
inline constexpr std::size_t kMergedOutput = 65'536;

// What `keep_results` dropped: the reports by kind ("usage", "git"...) and the bytes of terminal output.
struct Dropped {
    std::map<std::string, std::size_t, std::less<>> reports;
    std::size_t output_bytes = 0;

    bool empty() const { return reports.empty() && output_bytes == 0; }
    // "1 git report, 2 usage reports, 5 bytes of terminal output"
    std::string text() const;
};

class Outbox final : public Sender {
public:
    // The executor is where `ready` waits; producers may be anywhere. `delivery` tells which messages
    // are stale, and what replaces an answer too big to send.
    Outbox(boost::asio::any_io_executor executor, protocol::Delivery delivery, std::size_t capacity = kOutboxCapacity,
           std::size_t output_backlog = kOutputBacklog);
    ~Outbox() override;
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Queues a message or terminal output; safe from any thread, never waits.
    void emit(protocol::Outbound message) override;
    void emit_output(wire::Uuid session, std::string bytes) override;
    // Puts an event back at the front, as the next one to send (a result whose frame could not be written).
    void put_back(Event event);
    // Queues a result an earlier run kept, to be sent as it is.
    void emit_kept(std::string text);
    // As the runner ends: the text of every result still queued (those the factory never confirmed among
    // them), in order, taken out of the channel; everything else is dropped.
    std::vector<std::string> take_results();

    // For the reader of a session's output, before it reads more: false while a connection is up and the
    // session's queued output is at the backlog limit; `resume` is then called once the connection has
    // taken some or ends.
    bool room_for_output(const wire::Uuid& session, std::function<void()> resume) override;
    // Set by the connection once `hello` is written, cleared when it ends.
    void set_connected(bool connected);

    // The oldest event, without waiting.
    std::optional<Event> take();
    // Waits until an event may be queued (it may already have been taken by then).
    boost::asio::awaitable<void> ready();
    // The same for a connection whose output streams, which looks at the queue by itself at `look`: output
    // queued meanwhile rings no bell, anything else does. Whether something is queued by `look` or a ring
    // came first.
    boost::asio::awaitable<bool> ready_by(std::chrono::steady_clock::time_point look);
    // Between connection attempts: drops terminal output and stale messages, and tells which.
    Dropped keep_results();

    // Whether the event must survive a disconnection.
    bool is_result(const Event& event) const;
    // The text frame a message or kept result goes as, with known secret values masked and an answer too
    // big to send replaced; none when nothing is to be sent for it.
    errors::Result<std::optional<std::string>> text_of(const Event& event) const;
    // How the messages queued here are sent.
    const protocol::Delivery& delivery() const { return m_delivery; }

    std::size_t size() const;
    // Whether everything queued is terminal output.
    bool only_output() const;
    // The bytes of the session's terminal output queued now.
    std::size_t queued_output(const wire::Uuid& session) const;

private:
    void push_message(Event event, bool front);
    // The session's output queued last, when no message is queued after it; a piece joined to it keeps its
    // order with every message and with the session's other output.
    TerminalOutput* last_output(const wire::Uuid& session);
    void make_room();
    void count_out(const Event& event);
    void ring();
    bool has_room(const wire::Uuid& session) const;
    // Calls the resumes of the held readers that have room now.
    void resume_held();

    const protocol::Delivery m_delivery;
    const std::size_t m_capacity;
    const std::size_t m_output_backlog;
    mutable std::mutex m_mutex;
    std::map<wire::Uuid, std::function<void()>> m_held;  // the readers without room, each to be resumed once
    std::deque<Event> m_events;
    std::size_t m_messages = 0;
    std::map<wire::Uuid, std::size_t> m_output;
    bool m_connected = false;
    bool m_looked_at = false;  // the connection looks at the queue by itself: output needs no ring
    std::size_t m_refused = 0;
    // The doorbell of one permit: ringing it while it is already rung changes nothing.
    runtime::Wake m_bell;
};

}  // namespace connection
