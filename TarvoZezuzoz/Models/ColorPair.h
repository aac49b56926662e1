#pragma once

// Colours of the view models: opaque sRGB values, and the light and dark pair that the theme draws
// under the desktop's light or dark scheme.

#include <cstdint>

// An sRGB colour with components from 0 to 1.
struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;

    // From a packed 0xRRGGBB value, the form our colour tables are written in.
    static constexpr Rgb fromHex(std::uint32_t packed)
    {
        return {((packed >> 16) & 0xFF) / 255.0, ((packed >> 8) & 0xFF) / 255.0, (packed & 0xFF) / 255.0};
    }

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct ColorPair {
    Rgb light;
    Rgb dark;

    static constexpr ColorPair fromHex(std::uint32_t light, std::uint32_t dark)
    {
        return {Rgb::fromHex(light), Rgb::fromHex(dark)};
    }

    friend bool operator==(const ColorPair&, const ColorPair&) = default;
};
