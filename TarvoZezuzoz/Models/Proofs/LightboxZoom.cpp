#include "LightboxZoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace LightboxZoom {

namespace {

double clampedPan(double pan, double fitted, double zoom, double room)
{
    const double limit = std::max(0.0, (fitted * zoom - room) / 2);
    return std::clamp(pan, -limit, limit);
}

View clamped(View view, Size fitted, Size room, double maxZoom)
{
    view.zoom = std::clamp(view.zoom, 1.0, std::max(1.0, maxZoom));
    view.pan.width = clampedPan(view.pan.width, fitted.width, view.zoom, room.width);
    view.pan.height = clampedPan(view.pan.height, fitted.height, view.zoom, room.height);
    return view;
}

std::vector<double> numbersAfterTheVerb(const std::vector<std::string>& words)
{
    std::vector<double> numbers;
    for (std::size_t index = 1; index < words.size(); ++index) {
        const std::string& word = words[index];
        double number = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
        if (error == std::errc() && end == word.data() + word.size() && std::isfinite(number))
            numbers.push_back(number);
    }
    return numbers;
}

} // namespace

Size fitted(Size image, Size room)
{
    if (image.width <= 0 || image.height <= 0)
        return {};
    if (room.width <= 0 || room.height <= 0)
        return {};
    const double scale = std::min({1.0, room.width / image.width, room.height / image.height});
    return {std::round(image.width * scale), std::round(image.height * scale)};
}

double maxZoom(double imagePixelWidth, double fittedWidth)
{
    if (fittedWidth <= 0)
        return leastCap;
    return std::max(leastCap, imagePixelWidth / fittedWidth);
}

Size visible(Size fitted, Size room, double zoom)
{
    return {std::min(fitted.width * zoom, room.width), std::min(fitted.height * zoom, room.height)};
}

View zoomedTo(View view, double requested, Size anchor, Size fitted, Size room, double maxZoom)
{
    const double zoom = std::clamp(requested, 1.0, std::max(1.0, maxZoom));
    const double ratio = zoom / view.zoom;
    // The image point under the anchor stays under it.
    View next{zoom, {anchor.width - (anchor.width - view.pan.width) * ratio, anchor.height - (anchor.height - view.pan.height) * ratio}};
    return clamped(next, fitted, room, maxZoom);
}

View pannedTo(View view, Size requested, Size fitted, Size room)
{
    view.pan = requested;
    return clamped(view, fitted, room, view.zoom);
}

View refitted(View view, Size fitted, Size room)
{
    return clamped(view, fitted, room, view.zoom);
}

double zoomStep(double zoom, bool up, double cap)
{
    std::vector<double> ladder;
    for (const double stop : stops)
        if (stop < cap)
            ladder.push_back(stop);
    ladder.push_back(cap);
    // A zoom a hair off a stop counts as on it, so a step always moves.
    constexpr double near = 0.001;
    if (up) {
        const auto above = std::find_if(ladder.begin(), ladder.end(), [zoom](double stop) { return stop > zoom + near; });
        return above == ladder.end() ? cap : *above;
    }
    const auto below = std::find_if(ladder.rbegin(), ladder.rend(), [zoom](double stop) { return stop < zoom - near; });
    return below == ladder.rend() ? 1 : *below;
}

std::optional<View> demoStep(View view, const std::vector<std::string>& words, Size fitted, Size room, double maxZoom)
{
    if (words.empty())
        return std::nullopt;
    const std::vector<double> numbers = numbersAfterTheVerb(words);
    if (words.front() == "zoom" && !numbers.empty())
        return zoomedTo(view, numbers.front(), {}, fitted, room, maxZoom);
    if (words.front() == "pan" && numbers.size() == 2)
        return pannedTo(view, {view.pan.width + numbers[0], view.pan.height + numbers[1]}, fitted, room);
    return std::nullopt;
}

} // namespace LightboxZoom
