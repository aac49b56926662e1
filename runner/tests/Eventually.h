#pragma once
// Waiting in tests: a condition checked again and again until it holds, or a result awaited, until its
// deadline passes; never a pause of a fixed length. A wait that runs out says what it waited for and what
// it saw last.
#include <algorithm>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <string_view>
#include <thread>
#include <utility>

namespace runner_test {

// How long a test waits for something that should come promptly: generous, for a loaded machine running
// sanitized builds side by side.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(30);

// Reads a value until `holds(value)` is true. Between reads the wait grows from 1 ms to 20 ms, so a quick
// change is seen at once and a slow one costs little; a `read` that blocks for a while itself (an event
// loop run for a moment) paces the checks on its own.
template <class Read, class Holds>
::testing::AssertionResult eventually_seen(std::string_view what, Read read, Holds holds,
                                           std::chrono::milliseconds limit = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const auto seen = read();
        if (holds(seen)) return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() >= deadline)
            return ::testing::AssertionFailure() << "waited " << limit.count() << " ms for " << what
                                                 << "; last seen: " << ::testing::PrintToString(seen);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

// Checks until `check()` is true.
template <class Check>
::testing::AssertionResult eventually(std::string_view what, Check check,
                                      std::chrono::milliseconds limit = kPatience) {
    const auto result = eventually_seen(what, std::move(check), [](bool held) { return held; }, limit);
    if (result) return result;
    return ::testing::AssertionFailure() << "waited " << limit.count() << " ms for " << what;
}

// Waits for a result that other work delivers (a thread, an event loop), until it comes or the deadline
// passes; the result stays in `result` to be taken.
template <class T>
::testing::AssertionResult settles(std::string_view what, const std::future<T>& result,
                                   std::chrono::milliseconds limit = kPatience) {
    if (result.wait_for(limit) == std::future_status::ready) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << limit.count() << " ms for " << what;
}

}  // namespace runner_test
