#pragma once
// What the daemon does with each text frame from the factory: decodes it; a frame that does not decode
// is logged and, when its kind and request id can still be read, answered with that kind's error reply,
// so that the requester is not left waiting; "runner.restart" ends the process for a restart when the
// service manager will start it again, and is answered with the reason otherwise.
#include "connection/Outbox.h"
#include "protocol/Inbound.h"

#include <boost/asio/any_io_executor.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace runner {

struct Inbound {
    boost::asio::any_io_executor executor;
    connection::Outbox& outbox;
    // Set when this runner may not end itself for a restart.
    std::optional<std::string> restart_refusal;
    std::chrono::milliseconds restart_delay{300};
    // Ends the process; tests record the status instead.
    std::function<void(int)> exit_process;
    // Every other kind that decoded, to the module that does its work.
    std::function<void(protocol::Inbound)> route;

    void operator()(std::string_view text) const;
};

}  // namespace runner
