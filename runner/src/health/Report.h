#pragma once
// The machine health reporter: a "health" message at once and then every 10 s. Its wake (raised when an
// agent sign-in has finished) makes the next reading probe the agents again and wakes the capability
// reporter too.
#include "health/Capabilities.h"
#include "protocol/Outbound.h"
#include "runtime/Wake.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>

namespace health {

inline constexpr std::chrono::seconds kHealthPeriod{10};

// Runs until it is cancelled, or at once ends when the machine's figures can't be read at all.
boost::asio::awaitable<void> report(std::function<void(protocol::Outbound)> emit, runtime::Wake& wake,
                                    capabilities::Current& capabilities);

}  // namespace health
