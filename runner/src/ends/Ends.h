#pragma once
// ends: why an agent session ended, in one cause word and one sentence, and the detector of machine sleep.
#include <TarvoKit/Wire/Enums.h>


#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ends {

// What is known about one ending session.
struct Facts {
    std::optional<std::uint32_t> status;
    std::optional<std::uint32_t> signal;
    std::optional<std::chrono::seconds> slept;
    const std::vector<std::string>& lines;
    bool killed = false;
    bool vanished = false;
    bool server_gone = false;
    // Why the runner ended a session whose agent never got going.
    std::optional<std::string> unopened = std::nullopt;
};

std::pair<Wire::EndCause, std::optional<std::string>> classify(const Facts& facts);
// The classification with the memory-pressure reading supplied (only read for SIGKILL).
std::pair<Wire::EndCause, std::optional<std::string>> classify(const Facts& facts, bool (*memory_pressure)());
// The cause as log lines name it: the word with a capital first letter ("OutOfMemory").
std::string log_name(const Wire::EndCause& cause);
std::string signal_name(std::uint32_t number);
// Whether the machine is short of memory now: the kernel's pressure stall figures for memory.
bool memory_pressure();
// Reads "/proc/pressure/memory"-shaped text: short of memory when tasks stalled on memory for a large share
// of the last ten seconds.
bool memory_pressure_from(const std::string& text);
std::string minutes(std::uint64_t seconds);

// Notices sleep: CLOCK_BOOTTIME keeps counting while the machine sleeps, CLOCK_MONOTONIC does not, and
// neither moves when someone sets the wall clock.
class Clock {
public:
    using Duration = std::chrono::milliseconds;
    struct Reading {
        Duration boot;
        Duration mono;
    };

    Clock();
    explicit Clock(Reading start);

    // The length of a sleep since the previous tick, or nothing.
    std::optional<Duration> tick();
    std::optional<Duration> tick(Reading now);

    // The last sleep noticed: when (monotonic) and how long.
    std::optional<std::pair<Duration, Duration>> last_sleep;

    static Reading read();

private:
    Reading m_previous;
};

}  // namespace ends
