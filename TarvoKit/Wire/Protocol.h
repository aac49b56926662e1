#pragma once

#include <cstdint>

namespace Wire {

// The factory protocol number this client speaks.
inline constexpr std::uint32_t protocolVersion = 2;

} // namespace Wire
