#pragma once

// A colour of the app's palette: one member for the light scheme and one for the dark scheme, picked
// each time something is drawn from the scheme of the widget that draws it.

#include <TarvoZezuzoz/Models/ColorPair.h>

#include <QColor>
#include <QPalette>

#include <cstdint>

class QWidget;

enum class Scheme { light, dark };

// An sRGB colour with its opacity, components from 0 to 1.
struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static constexpr Rgba opaque(Rgb rgb) { return {rgb.red, rgb.green, rgb.blue, 1}; }
    static constexpr Rgba black(double alpha) { return {0, 0, 0, alpha}; }
    static constexpr Rgba white(double alpha) { return {1, 1, 1, alpha}; }

    QColor toQColor() const { return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha)); }

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct ThemeColor {
    Rgba light;
    Rgba dark;

    // From two packed 0xRRGGBB values; the top eight bits are ignored.
    static constexpr ThemeColor hex(std::uint32_t lightValue, std::uint32_t darkValue)
    {
        return {Rgba::opaque(Rgb::fromHex(lightValue)), Rgba::opaque(Rgb::fromHex(darkValue))};
    }
    static constexpr ThemeColor of(ColorPair pair) { return {Rgba::opaque(pair.light), Rgba::opaque(pair.dark)}; }

    const Rgba& member(Scheme scheme) const { return scheme == Scheme::dark ? dark : light; }
    QColor in(Scheme scheme) const { return member(scheme).toQColor(); }
    // The member for the scheme the widget is drawn in.
    QColor in(const QWidget& widget) const;

    friend bool operator==(const ThemeColor&, const ThemeColor&) = default;
};

// The scheme a palette stands for: dark when its window colour is dark.
Scheme schemeOf(const QPalette& palette);
// The scheme a widget is drawn in, from the palette of its window.
Scheme schemeOf(const QWidget& widget);
