#include "sessions/Routes.h"

#include "runtime/Blocking.h"
#include "sessions/Sessions.h"

#include <spdlog/spdlog.h>

namespace asio = boost::asio;

namespace sessions::routes {

namespace out = protocol::outbound;

asio::awaitable<void> input(Needs shared, const in::SessionInput& m) {
    const auto& sessions = shared.sessions;
    const auto id = session_of(m.id);
    const auto sent = co_await sessions.send_input(id, m.input);
    if (sent) co_return;
    const auto failure = sent.error().chain();
    spdlog::warn("session {}: input from {} refused: {}", m.id, m.by.value_or("someone"), failure);
    shared.outbox->emit(out::SessionError{id.text(), failure});
}

asio::awaitable<void> kill(Needs shared, const in::SessionKill& m) {
    auto end = [sessions = shared.sessions, id = session_of(m.id)] {
        sessions.kill(id);
        return true;
    };
    co_await runtime::blocking(std::move(end));
}

asio::awaitable<void> capture(Needs shared, const in::SessionCapture& m) {
    const auto& sessions = shared.sessions;
    auto read = [sessions, id = session_of(m.id), lines = m.lines] { return sessions.capture(id, lines); };
    auto text = co_await runtime::blocking(std::move(read));
    if (text) shared.outbox->emit(out::SessionCaptured{m.reqId, std::move(*text), std::nullopt});
    else shared.outbox->emit(out::SessionCaptured{m.reqId, "", text.error().chain()});
}

void resize(const Needs& shared, in::SessionResize m) {
    shared.sessions.resize(session_of(m.id), m.cols, m.rows);
}

void replay(const Needs& shared, in::SessionReplay m) {
    shared.sessions.replay(session_of(m.id), std::move(m.nonce));
}

void subscribe_events(const Needs& shared, in::SessionEventsSubscribe m) {
    shared.sessions.subscribe_events(session_of(m.id), m.since, std::move(m.epoch), m.limit, m.stop.value_or(false),
                                      std::move(m.nonce));
}

}  // namespace sessions::routes
