#pragma once
// What a connection to the factory is opened with, and the two ways the factory ends one that the daemon
// answers in its own way. The command line reads the settings; the connection and the daemon use them.
#include <string>
#include <string_view>

namespace runner {

// The connection settings the daemon runs with.
struct Settings {
    std::string endpoint;
    std::string token;
    std::string runner_id;
    bool test = false;
    bool operator==(const Settings&) const = default;
};

// The factory refused this runner's token when the socket was opened (HTTP 401).
struct Rejected {
    static constexpr std::string_view text = "the server rejected this runner's token";
};
// The factory closed the socket because another runner took the same name (close code 4000).
struct Replaced {
    static constexpr std::string_view text = "replaced by another runner with the same name";
};

}  // namespace runner
