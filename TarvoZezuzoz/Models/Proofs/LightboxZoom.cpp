#include "LightboxZoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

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

// The whole word as a finite decimal number.
std::optional<double> decimal(const std::string& word)
{
    double value = 0;
    const auto [end, failed] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (failed != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

Size fitted(Size image, Size room)
{
    if (image.width <= 0 || image.height <= 0)
        return {};
    const double scale = std::min({1.0, room.width / image.width, room.height / image.height});
    return {image.width * std::max(0.0, scale), image.height * std::max(0.0, scale)};
}

double maxZoom(double imagePixelWidth, double fittedWidth)
{
    if (fittedWidth <= 0)
        return 1;
    return std::clamp(2 * imagePixelWidth / fittedWidth, 1.0, mostZoom);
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

double nextStop(double zoom, double maxZoom)
{
    for (const double stop : stops)
        if (stop > zoom + 1e-9)
            return std::min(stop, std::max(1.0, maxZoom));
    return std::max(1.0, std::min(mostZoom, maxZoom));
}

double previousStop(double zoom)
{
    double below = 1;
    for (const double stop : stops)
        if (stop < zoom - 1e-9)
            below = stop;
    return below;
}

std::optional<View> demoStep(View view, const std::vector<std::string>& words, Size fitted, Size room, double maxZoom)
{
    if (words.empty())
        return std::nullopt;
    std::vector<double> numbers;
    for (auto word = words.begin() + 1; word != words.end(); ++word)
        if (const auto number = decimal(*word))
            numbers.push_back(*number);
    if (words.front() == "zoom" && !numbers.empty())
        return zoomedTo(view, numbers.front(), {}, fitted, room, maxZoom);
    if (words.front() == "pan" && numbers.size() == 2)
        return pannedTo(view, {view.pan.width + numbers[0], view.pan.height + numbers[1]}, fitted, room);
    return std::nullopt;
}

} // namespace LightboxZoom
