#pragma once
// The wall clock as the records the runner writes and sends carry it.
#include <cstdint>

namespace wall_clock {

// Milliseconds since the Unix epoch; 0 when the clock reads earlier.
std::uint64_t now_ms();

}  // namespace wall_clock
