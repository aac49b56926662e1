#include "VideoRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace VideoRules {

namespace {

std::string lowerExtension(std::string_view name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(name.substr(dot + 1));
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool isOneOf(std::string_view extension, std::initializer_list<std::string_view> known)
{
    return std::ranges::find(known, extension) != known.end();
}

} // namespace

std::string clock(double seconds)
{
    const double rounded = std::round(seconds);
    const long long whole = std::isfinite(rounded) ? std::max(0LL, static_cast<long long>(rounded)) : 0;
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%lld:%02lld", whole / 60, whole % 60);
    return text.data();
}

double aspect(std::optional<Size> natural, std::optional<Size> poster)
{
    const std::optional<Size> known = natural ? natural : poster;
    if (!known)
        return unknownAspect;
    return known->width > 0 && known->height > 0 ? known->width / known->height : unknownAspect;
}

double displayWidth(std::optional<Size> natural)
{
    return natural && natural->width > 0 ? std::min(natural->width, widest) : widest;
}

Size posterBox(std::optional<Size> natural)
{
    if (!natural || natural->width <= 0 || natural->height <= 0)
        return {posterWidest, posterWidest};
    const double scale = std::min(posterWidest / natural->width, 1.0);
    return {std::round(natural->width * scale), std::round(natural->height * scale)};
}

Size fit(Size size, Size room, double upscale)
{
    if (size.width <= 0 || size.height <= 0 || room.width <= 0 || room.height <= 0)
        return {};
    const double scale = std::min({room.width / size.width, room.height / size.height, std::max(upscale, 1.0)});
    return {std::round(size.width * scale), std::round(size.height * scale)};
}

Size lightboxFrame(std::optional<Size> natural, std::optional<Size> poster, Size room)
{
    return fit(natural ? *natural : poster ? *poster : Size{16, 10}, room, 2);
}

std::string keptName(std::string_view name)
{
    if (isOneOf(lowerExtension(name), {"mp4", "mov", "webm", "mkv", "avi", "m4v", "ogv"}))
        return std::string(name);
    return std::string(name) + ".video";
}

} // namespace VideoRules
