#pragma once

// The protocol's counts are unsigned 32-bit; the view models hold them as int. A count beyond what an
// int holds stays at its largest value rather than turning negative.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace LiveAdapter {

inline int count(std::uint64_t value)
{
    return static_cast<int>(std::min<std::uint64_t>(value, std::numeric_limits<int>::max()));
}

} // namespace LiveAdapter
