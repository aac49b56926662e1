#pragma once
// A session registry with no tmux server behind it, for tests of code that only carries one along.
#include "sessions/Sessions.h"

#include <utility>

namespace runner_test {

inline sessions::Sessions without_tmux(boost::asio::any_io_executor executor,
                                       std::function<void(protocol::Outbound)> emit = {}) {
    return sessions::Sessions(sessions::Outbound{std::move(emit), {}}, nullptr, nullptr, std::move(executor),
                              events::ParserFactory{});
}

}  // namespace runner_test
