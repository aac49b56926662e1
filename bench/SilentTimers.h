#pragma once

// Timers of a live connection that never fire: the benchmarks drive the client by hand.

#include <TarvoZezuzoz/Live/LiveTimers.h>

#include <chrono>
#include <functional>
#include <string>

namespace bench {

class SilentTimers final : public LiveTimers {
public:
    Clock::time_point now() const override { return Clock::now(); }
    void start(const std::string&, std::chrono::milliseconds, std::function<void()>) override {}
    void stop(const std::string&) override {}
    void woke() override {}
};

}  // namespace bench
