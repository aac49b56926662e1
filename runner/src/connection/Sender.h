#pragma once
// connection::Sender: the sending end of the one outbound channel. Everything bound for the factory is
// handed to it; the daemon's `Outbox` is the one the connection drains. Whoever sends is given it
// explicitly (the request handlers through their module's `Needs`, the session table and the reporters when
// they are made), so a test can put a recorder in its place.
#include "protocol/Outbound.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <functional>
#include <string>

namespace connection {

class Sender {
public:
    virtual ~Sender() = default;

    // Queues a message for the factory; safe from any thread, never waits.
    virtual void emit(protocol::Outbound message) = 0;
    // Queues a session's terminal output; safe from any thread, never waits.
    virtual void emit_output(wire::Uuid session, std::string bytes) = 0;
    // For the reader of a session's output alone, before it reads more of the pane: false while that
    // session's output is backed up on a live connection, and then `resume` is called once, from any
    // thread, when some of it is taken or the connection ends. Never waits.
    virtual bool room_for_output(const wire::Uuid& session, std::function<void()> resume) = 0;
};

}  // namespace connection
