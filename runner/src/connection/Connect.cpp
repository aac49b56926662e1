#include "connection/Connect.h"

#include "base/Overloaded.h"
#include "base/Text.h"
#include "base/Version.h"
#include "runtime/Wake.h"

#include <TarvoKit/Wire/Strict/RunnerMessage.h>

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdint>
#include <deque>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;
using errors::Error;
using Clock = std::chrono::steady_clock;

namespace runner {

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// What wakes the connection's one writer, in the order it happened.
struct Tick {};
struct Silence {};
struct OutboxReady {};
struct Leave {};
using Item = std::variant<connection::Incoming, Tick, Silence, OutboxReady, Leave>;
using Items = asio::experimental::channel<void(boost::system::error_code, Item)>;

// Events written per wake-up before frames and ticks that came meanwhile get their turn.
constexpr int kBatch = 64;
// How long terminal output waits for more to go with it: a moment after a quiet spell, so that the echo of
// a keystroke is not held back, and while it streams, until this long after the last output went, so that
// a stream goes in a frame per session per pace rather than one per piece its reader took.
constexpr std::chrono::milliseconds kOutputGather{5};
constexpr std::chrono::milliseconds kOutputPace{16};

// A result written on this connection that the factory has not confirmed yet: the factory answers each
// "ping" with a "pong" in turn, after reading every frame written before that ping, so the answer to the
// ping written after the result says it arrived. A written frame is not yet a received one: when the
// factory drops the socket, what the kernel still held for it is lost.
struct Unconfirmed {
    // The number of the ping (counted from 1 on this connection) whose answer confirms the result.
    std::uint64_t ping = 0;
    connection::Event event;
};

// Marks the outbound channel connected for as long as it lives: terminal output then waits for the
// connection instead of being dropped.
class ConnectedWhileAlive {
public:
    explicit ConnectedWhileAlive(connection::Outbox& outbox) : m_outbox(outbox) { m_outbox.set_connected(true); }
    ~ConnectedWhileAlive() { m_outbox.set_connected(false); }
    ConnectedWhileAlive(const ConnectedWhileAlive&) = delete;
    ConnectedWhileAlive& operator=(const ConnectedWhileAlive&) = delete;

private:
    connection::Outbox& m_outbox;
};

// A batch's frames, one for each session that streams, leave in the packets they fill together.
class Gathered {
public:
    explicit Gathered(connection::Socket& socket) : m_socket(socket) { m_socket.gather(true); }
    ~Gathered() { m_socket.gather(false); }
    Gathered(const Gathered&) = delete;
    Gathered& operator=(const Gathered&) = delete;

private:
    connection::Socket& m_socket;
};

Error refused(const connection::Refused& answer) {
    const std::string whole = text::valid_utf8(answer.body);
    const std::string body(text::trim(whole));
    return Error(fmt::format("the server answered {} {}{}{}", answer.status, answer.reason, body.empty() ? "" : ": ", body))
        .context("connecting");
}

class Connection {
public:
    Connection(std::shared_ptr<connection::Socket> socket, connection::Wiring& wiring, asio::any_io_executor executor)
        : m_socket(std::move(socket)), m_wiring(wiring), m_items(executor, 16), m_drained(executor),
          m_last(Clock::now()) {}

    asio::awaitable<Ended> run() {
        // The helpers never end by themselves; the writer ends the connection and the rest is torn down.
        co_await (writer() || (reader() && ticker() && watcher() && forwarder() && leaver()));
        put_back_unconfirmed();
        co_return std::move(m_ended);
    }

private:
    // Reads frames for as long as the socket gives them; the end of the incoming side is the last item.
    asio::awaitable<void> reader() {
        for (;;) {
            connection::Incoming incoming = co_await m_socket->read();
            m_last = Clock::now();
            const bool frame = incoming.kind == connection::Incoming::Kind::Text ||
                               incoming.kind == connection::Incoming::Kind::Binary;
            co_await m_items.async_send({}, Item(std::move(incoming)), asio::use_awaitable);
            if (!frame) break;
        }
        // Nothing more will come; wait to be torn down with the rest.
        asio::steady_timer parked(co_await asio::this_coro::executor, asio::steady_timer::time_point::max());
        co_await parked.async_wait(asio::use_awaitable);
    }

    // The keep-alive: the first tick at once, then one per period; late ticks come due back to back.
    asio::awaitable<void> ticker() {
        asio::steady_timer timer(co_await asio::this_coro::executor);
        auto due = Clock::now();
        for (;;) {
            timer.expires_at(due);
            co_await timer.async_wait(asio::use_awaitable);
            co_await m_items.async_send({}, Item(Tick{}), asio::use_awaitable);
            due += m_wiring.timing.ping_period;
        }
    }

    // The idle watch: silence once the limit passed since the last frame received.
    asio::awaitable<void> watcher() {
        asio::steady_timer timer(co_await asio::this_coro::executor);
        for (;;) {
            timer.expires_at(m_last + m_wiring.timing.idle_limit);
            co_await timer.async_wait(asio::use_awaitable);
            if (Clock::now() >= m_last + m_wiring.timing.idle_limit) break;
        }
        co_await m_items.async_send({}, Item(Silence{}), asio::use_awaitable);
        asio::steady_timer parked(co_await asio::this_coro::executor, asio::steady_timer::time_point::max());
        co_await parked.async_wait(asio::use_awaitable);
    }

    // Turns the outbound channel's doorbell into an item, one at a time: the next only after the writer
    // has taken its batch. Terminal output alone waits first (kOutputGather, kOutputPace), so that what
    // the other sessions write meanwhile goes in the same batch and what the same session writes joins its
    // piece: a wake-up of the connection and a frame per session each pace, not each piece of each session.
    // While output streams the connection looks for more at the next pace by itself, rung only by other
    // messages: one wake-up a pace, not a ring and a gathering wait.
    asio::awaitable<void> forwarder() {
        asio::steady_timer gather(co_await asio::this_coro::executor);
        Clock::time_point output_went;
        bool streaming = false;
        for (;;) {
            bool waited = false;  // what is queued has waited out the pace already
            if (streaming) {
                const auto look = output_went + kOutputPace;
                streaming = co_await m_wiring.outbox.ready_by(look);
                if (!streaming) continue;
                waited = Clock::now() >= look;
            } else {
                co_await m_wiring.outbox.ready();
            }
            streaming = m_wiring.outbox.only_output();
            if (streaming) {
                if (!waited) {
                    gather.expires_at(std::max(Clock::now() + kOutputGather, output_went + kOutputPace));
                    co_await gather.async_wait(asio::use_awaitable);
                }
                output_went = Clock::now();
            }
            co_await m_items.async_send({}, Item(OutboxReady{}), asio::use_awaitable);
            co_await m_drained.raised();
        }
    }

    // Turns the daemon's stop into an item, once.
    asio::awaitable<void> leaver() {
        if (m_wiring.leaving) {
            if (!m_wiring.leaving->asked()) co_await m_wiring.leaving->asked_soon();
            co_await m_items.async_send({}, Item(Leave{}), asio::use_awaitable);
        }
        asio::steady_timer parked(co_await asio::this_coro::executor, asio::steady_timer::time_point::max());
        co_await parked.async_wait(asio::use_awaitable);
    }

    // The one writer of the socket: takes each item in turn and handles it completely.
    asio::awaitable<void> writer() {
        for (;;) {
            Item item = co_await m_items.async_receive(asio::use_awaitable);
            std::optional<Ended> end = co_await std::visit(
                Overloaded{
                    [&](connection::Incoming& incoming) { return received(std::move(incoming)); },
                    [&](Tick) { return ping(); },
                    [&](Silence) { return silence(); },
                    [&](OutboxReady) { return send_queued(); },
                    [&](Leave) { return leave(); },
                },
                item);
            if (end) {
                m_ended = std::move(*end);
                break;
            }
        }
        if (m_write_failed) co_await closing_frame();
        m_socket->close();
    }

    // A write fails when the factory closed the socket meanwhile: then the close frame, if the reader got
    // it, tells how the connection ended (replaced or not). It is looked for briefly; frames are dropped.
    asio::awaitable<void> closing_frame() {
        asio::steady_timer deadline(co_await asio::this_coro::executor, std::chrono::milliseconds(500));
        for (;;) {
            auto next = co_await (m_items.async_receive(use_tuple) || deadline.async_wait(use_tuple));
            if (next.index() == 1) co_return;
            auto [ec, item] = std::get<0>(std::move(next));
            if (ec) co_return;
            const auto* incoming = std::get_if<connection::Incoming>(&item);
            if (!incoming || incoming->kind == connection::Incoming::Kind::Text ||
                incoming->kind == connection::Incoming::Kind::Binary)
                continue;
            if (incoming->kind != connection::Incoming::Kind::Error) {
                auto ended = co_await received(*incoming);
                if (ended) m_ended = std::move(*ended);
            }
            co_return;
        }
    }

    // The daemon stops: what is queued goes out, the factory is given a moment to confirm the results, and
    // the connection ends with a close frame, all within the leaving time. What stays unconfirmed goes
    // back to the outbound channel, as at any end.
    asio::awaitable<std::optional<Ended>> leave() {
        asio::steady_timer deadline(co_await asio::this_coro::executor, connection::kLeaveTime);
        auto parting = co_await (send_and_confirm() || deadline.async_wait(use_tuple));
        if (parting.index() == 0 && std::get<0>(parting)) co_return std::get<0>(std::move(parting));
        co_await m_socket->leave(connection::kLeaveTime / 2);
        co_return Ended();
    }

    asio::awaitable<std::optional<Ended>> send_and_confirm() {
        while (auto event = m_wiring.outbox.take())
            if (auto end = co_await send(std::move(*event))) co_return end;
        if (m_unconfirmed.empty()) co_return std::nullopt;
        if (auto end = co_await ping()) co_return end;
        while (!m_unconfirmed.empty()) {
            auto [ec, item] = co_await m_items.async_receive(use_tuple);
            if (ec) co_return std::nullopt;
            // Ticks and the outbound doorbell have had their turn; only what the factory sends counts now.
            if (auto* incoming = std::get_if<connection::Incoming>(&item))
                if (auto end = co_await received(std::move(*incoming))) co_return end;
        }
        co_return std::nullopt;
    }

    asio::awaitable<std::optional<Ended>> received(connection::Incoming incoming) {
        using Kind = connection::Incoming::Kind;
        switch (incoming.kind) {
        case Kind::Text:
            if (incoming.data == "pong") confirmed();
            else m_wiring.handle(std::move(incoming.data));
            co_return std::nullopt;
        case Kind::Binary: {
            if (incoming.data.size() < 16) co_return std::nullopt;
            wire::Uuid session;
            std::copy_n(incoming.data.begin(), 16, session.bytes.begin());
            m_wiring.terminal_input(session, incoming.data.substr(16));
            co_return std::nullopt;
        }
        case Kind::Close:
            if (incoming.close_code == 4000) co_return Ended(Replaced{});
            co_return Ended();
        case Kind::End:
            co_return Ended();
        case Kind::Error:
            co_return Ended(Error(std::move(incoming.data)).context("reading from the hub"));
        }
        co_return Ended();
    }

    asio::awaitable<std::optional<Ended>> ping() {
        if (auto written = co_await m_socket->write(false, "ping"); !written) co_return write_failed(written.error());
        ++m_pings;
        co_return std::nullopt;
    }

    // A "pong": the answer to the oldest ping not answered yet. One the runner never asked for confirms
    // nothing.
    void confirmed() {
        m_pongs = std::min(m_pongs + 1, m_pings);
        while (!m_unconfirmed.empty() && m_unconfirmed.front().ping <= m_pongs) m_unconfirmed.pop_front();
    }

    // Kept for the ping written next; past the outbound channel's capacity the oldest gives way, as it
    // does in the channel itself.
    void keep_unconfirmed(connection::Event event) {
        if (m_unconfirmed.size() >= connection::kOutboxCapacity) {
            if (m_given_up++ % 1000 == 0)
                spdlog::warn("the factory confirmed none of the last {} results; no longer keeping the oldest",
                             m_unconfirmed.size());
            m_unconfirmed.pop_front();
        }
        m_unconfirmed.push_back({m_pings + 1, std::move(event)});
    }

    // However the connection ended, the results the factory did not confirm go first on the next one, in
    // the order they were written.
    void put_back_unconfirmed() {
        for (auto kept = m_unconfirmed.rbegin(); kept != m_unconfirmed.rend(); ++kept)
            m_wiring.outbox.put_back(std::move(kept->event));
        m_unconfirmed.clear();
    }

    bool awaiting_next_ping() const { return !m_unconfirmed.empty() && m_unconfirmed.back().ping > m_pings; }

    asio::awaitable<std::optional<Ended>> silence() {
        spdlog::warn("nothing from the hub for {}s; dropping the connection",
                     std::chrono::duration_cast<std::chrono::seconds>(m_wiring.timing.idle_limit).count());
        co_return Ended();
    }

    asio::awaitable<std::optional<Ended>> send_queued() {
        {
            const Gathered gathered(*m_socket);
            for (int i = 0; i < kBatch; ++i) {
                auto event = m_wiring.outbox.take();
                if (!event) break;
                if (auto end = co_await send(std::move(*event))) co_return end;
            }
        }
        // The results just written are confirmed at once rather than at the next tick.
        if (awaiting_next_ping())
            if (auto end = co_await ping()) co_return end;
        m_drained.raise();
        co_return std::nullopt;
    }

    asio::awaitable<std::optional<Ended>> send(connection::Event event) {
        if (auto* output = std::get_if<connection::TerminalOutput>(&event)) {
            for (std::size_t at = 0; at < output->bytes.size(); at += connection::kTerminalPiece) {
                std::string frame(output->session.bytes.begin(), output->session.bytes.end());
                frame.append(output->bytes, at, connection::kTerminalPiece);
                if (auto written = co_await m_socket->write(true, frame); !written) co_return write_failed(written.error());
            }
            co_return std::nullopt;
        }
        auto text = m_wiring.outbox.text_of(event);
        if (!text) co_return Ended(text.error());
        if (!*text) co_return std::nullopt;
        if (auto written = co_await m_socket->write(false, **text); !written) {
            // A result must reach the factory: it goes first on the next connection.
            if (m_wiring.outbox.is_result(event)) m_wiring.outbox.put_back(std::move(event));
            co_return write_failed(written.error());
        }
        if (m_wiring.outbox.is_result(event)) keep_unconfirmed(std::move(event));
        co_return std::nullopt;
    }

    Ended write_failed(Error error) {
        m_write_failed = true;
        return Ended(std::move(error));
    }

    std::shared_ptr<connection::Socket> m_socket;
    connection::Wiring& m_wiring;
    Items m_items;
    runtime::Wake m_drained;
    Clock::time_point m_last;
    std::uint64_t m_pings = 0;
    std::uint64_t m_pongs = 0;
    std::deque<Unconfirmed> m_unconfirmed;
    std::size_t m_given_up = 0;
    Ended m_ended;
    bool m_write_failed = false;
};

}  // namespace

asio::awaitable<Ended> connect(std::string hostname, const Settings& settings, connection::Wiring& wiring,
                               bool& connected) {
    const std::string url = settings.endpoint + "?runner=" + settings.runner_id;
    auto opened = co_await connection::Socket::open(url, "Bearer " + settings.token, wiring.timing.socket);
    if (auto* refusal = std::get_if<connection::Refused>(&opened)) {
        if (refusal->status == 401) co_return Ended(Rejected{});
        co_return Ended(refused(*refusal));
    }
    if (auto* failure = std::get_if<Error>(&opened)) co_return Ended(failure->context("connecting"));
    auto socket = std::get<std::shared_ptr<connection::Socket>>(std::move(opened));
    connected = true;
    spdlog::info("connected to {} as {}", settings.endpoint, settings.runner_id);

    connection::HelloParts parts = wiring.hello();
    wire::message::Hello hello{settings.runner_id, hostname, std::string(version::os), std::string(version::arch),
                               std::string(version::number), std::move(parts.sessions), std::move(parts.ended),
                               std::move(parts.capabilities), std::move(parts.tmux_socket)};
    const std::string text = protocol::Outbound(wire::RunnerMessage(std::move(hello))).to_text();
    if (auto written = co_await socket->write(false, text); !written) {
        socket->close();
        co_return Ended(written.error());
    }
    const ConnectedWhileAlive online(wiring.outbox);
    wiring.greeted();

    Connection connection(std::move(socket), wiring, co_await asio::this_coro::executor);
    co_return co_await connection.run();
}

}  // namespace runner
