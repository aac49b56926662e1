#pragma once
// The usage reporter's settings as the factory last set them ("usage.config"); read from any thread.
#include <atomic>

namespace usage {

struct Settings {
    // Whether the reporter checks the claude usage.
    std::atomic<bool> claude_check{true};
};

}  // namespace usage
