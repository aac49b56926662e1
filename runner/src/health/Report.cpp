#include "health/Report.h"

#include "health/Sampler.h"

#include <spdlog/spdlog.h>

namespace health {

boost::asio::awaitable<void> report(std::function<void(protocol::Outbound)> emit, runtime::Wake& wake,
                                    capabilities::Current& capabilities) {
    auto sampler = Sampler::create();
    if (!sampler) {
        spdlog::warn("couldn't read system vitals, not reporting health: {}", sampler.error().chain());
        co_return;
    }
    // Ticks that fell due while a reading ran are made up one after another.
    auto due = std::chrono::steady_clock::now();
    for (;;) {
        const auto left = due - std::chrono::steady_clock::now();
        const bool woken = left > std::chrono::steady_clock::duration::zero() ? co_await wake.wait(left) : false;
        if (woken) {
            sampler->recheck_agents();
            capabilities.wake.raise();
        } else {
            due += kHealthPeriod;
        }
        emit(wire::message::HealthReport{co_await sampler->sample()});
    }
}

}  // namespace health
