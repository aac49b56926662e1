#pragma once
// What the daemon does with each text frame from the factory: decodes it; a frame that does not decode
// is logged and, when its kind and request id can still be read, answered with that kind's error reply,
// so that the requester is not left waiting. Every kind that decoded goes to its row in the kind table.
#include "connection/Outbox.h"
#include "protocol/Inbound.h"

#include <functional>
#include <string_view>

namespace runner {

struct Inbound {
    connection::Outbox& outbox;
    // Every kind that decoded, to the module that does its work.
    std::function<void(protocol::Inbound)> route;

    void operator()(std::string_view text) const;
};

}  // namespace runner
