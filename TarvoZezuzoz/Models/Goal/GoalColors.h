#pragma once

// The goal editor's colour choice: sixteen named swatches, or any custom colour written as a
// hexadecimal text. A goal's colour is stored as such a text.

#include <TarvoZezuzoz/Models/ColorPair.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace GoalColors {

struct Swatch {
    std::string_view name;
    std::string_view color;
};

inline constexpr std::array<Swatch, 16> swatches{{
    {"Green", "#2EA043"},
    {"Blue", "#3B82F6"},
    {"Violet", "#8B5CF6"},
    {"Amber", "#F59E0B"},
    {"Pink", "#EC4899"},
    {"Teal", "#14B8A6"},
    {"Red", "#EF4444"},
    {"Orange", "#F97316"},
    {"Yellow", "#EAB308"},
    {"Lime", "#84CC16"},
    {"Emerald", "#10B981"},
    {"Cyan", "#06B6D4"},
    {"Sky", "#0EA5E9"},
    {"Indigo", "#6366F1"},
    {"Purple", "#A855F7"},
    {"Slate", "#64748B"},
}};

// One of the swatches, by its index.
struct SwatchChoice {
    std::size_t index = 0;

    friend bool operator==(const SwatchChoice&, const SwatchChoice&) = default;
};
// A colour text that is no swatch's.
struct CustomChoice {
    std::string color;

    friend bool operator==(const CustomChoice&, const CustomChoice&) = default;
};
using Choice = std::variant<SwatchChoice, CustomChoice>;

// The swatch whose text matches, ignoring letter case; otherwise the text as a custom colour.
Choice choice(std::string_view stored);
// "#RRGGBB" in upper case; a colour that is not a number becomes the first swatch's text.
std::string hex(const Rgb& color);

} // namespace GoalColors
