#include <TarvoZezuzoz/Models/Goal/GoalColors.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace GoalColors {

namespace {

bool equalIgnoringCase(std::string_view one, std::string_view other)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(one, other, {}, lower, lower);
}

int channel(double component)
{
    return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

} // namespace

Choice choice(std::string_view stored)
{
    for (std::size_t i = 0; i < swatches.size(); ++i)
        if (equalIgnoringCase(swatches[i].color, stored))
            return SwatchChoice{i};
    return CustomChoice{std::string(stored)};
}

std::string hex(const Rgb& color)
{
    if (!std::isfinite(color.red) || !std::isfinite(color.green) || !std::isfinite(color.blue))
        return std::string(swatches.front().color);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(color.red), channel(color.green), channel(color.blue));
    return text;
}

} // namespace GoalColors
