#pragma once
// Repository names and kind words compare without regard to ASCII case; other characters compare as bytes.
#include <algorithm>
#include <string_view>

namespace text {

inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return low(x) == low(y); });
}

}  // namespace text
