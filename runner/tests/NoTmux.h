#pragma once
// A session registry with no tmux server behind it, for tests of code that only carries one along, and a
// stand-in for the outbound channel that hands what is sent to the test.
#include "connection/Sender.h"
#include "dispatch/Handle.h"
#include "sessions/Sessions.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace runner_test {

// Hands each message and each piece of terminal output to a function of the test, on whatever thread sent
// it; what has no function is dropped. A session's output reader never waits for room.
class Calls final : public connection::Sender {
public:
    explicit Calls(std::function<void(protocol::Outbound)> message = {},
                   std::function<void(wire::Uuid, std::string)> output = {})
        : m_message(std::move(message)), m_output(std::move(output)) {}

    void emit(protocol::Outbound message) override {
        if (m_message) m_message(std::move(message));
    }
    void emit_output(wire::Uuid session, std::string bytes) override {
        if (m_output) m_output(session, std::move(bytes));
    }
    bool room_for_output(const wire::Uuid&, std::function<void()>) override { return true; }

private:
    std::function<void(protocol::Outbound)> m_message;
    std::function<void(wire::Uuid, std::string)> m_output;
};

inline std::shared_ptr<connection::Sender> calls(std::function<void(protocol::Outbound)> message = {}) {
    return std::make_shared<Calls>(std::move(message));
}

inline sessions::Sessions without_tmux(boost::asio::any_io_executor executor,
                                       std::shared_ptr<connection::Sender> outbox = calls()) {
    return sessions::Sessions(std::move(outbox), nullptr, nullptr, std::move(executor), events::ParserFactory{});
}

// What the handlers get, on a registry without tmux; what they send goes to `emit`.
inline dispatch::Shared handlers_without_tmux(const boost::asio::any_io_executor& executor,
                                              std::function<void(protocol::Outbound)> emit = {}) {
    auto outbox = calls(std::move(emit));
    return dispatch::Shared{executor, outbox, without_tmux(executor, outbox)};
}

}  // namespace runner_test
