#pragma once
// The wait between connection attempts: 1 s after a connection that got through, otherwise the previous
// wait doubled up to 30 s, and 30 s after the factory refused the token.
#include <algorithm>
#include <chrono>

namespace runner {

struct Backoff {
    std::chrono::milliseconds first{1'000};
    std::chrono::milliseconds most{30'000};
    std::chrono::milliseconds delay = first;

    // The wait before the next attempt, given how the last one went; prepares the one after it.
    std::chrono::milliseconds after(bool got_through, bool rejected) {
        if (got_through) delay = first;
        if (rejected) delay = most;
        const auto wait = delay;
        if (!got_through) delay = std::min(delay * 2, most);
        return wait;
    }
};

}  // namespace runner
