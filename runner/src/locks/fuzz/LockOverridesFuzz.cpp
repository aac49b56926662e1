// Any text as locks.toml: read without a crash, and every count it gives is at least 1.
#include "locks/Overrides.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto counts = locks::parse_overrides(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!counts) return 0;
    for (const auto& [name, count] : *counts)
        if (count == 0) std::abort();
    return 0;
}
