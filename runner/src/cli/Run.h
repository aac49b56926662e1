#pragma once
// `run`: the runner's daemon. It resolves the connection settings, refuses to start beside the runner the
// installed service already runs, and then connects to the factory again and again with back-off, until
// another runner takes its place or the factory asks for a restart; it then stops its work in order.
#include "cli/SettingRows.h"
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>

namespace runner {

// The options of `run`.
struct Args {
    std::optional<std::string> url;
    std::optional<std::string> token;
    std::optional<std::string> runner_id;
    bool test = false;
    std::string tmux_socket{setting("tmux_socket").default_value};
    bool force = false;
};

// The body of `tarvo-runner run`: the process's exit status (0 when replaced, 1 when refused beside the
// service's runner or another runner of this home and tmux socket, 75 for a restart), or the error that
// ended set-up.
boost::asio::awaitable<errors::Result<int>> run(Args args);

}  // namespace runner
