#pragma once

// The lightbox's zoom and pan of one image: the image fits the room at zoom 1 (never scaled up), a
// zoom keeps the image point under its anchor in place, and the pan never shows more than the
// image's edge on either axis. Sizes are in device-independent pixels; a pan or an anchor is an
// offset from the centre of the visible frame, y growing downwards.

#include <optional>
#include <string>
#include <vector>

namespace LightboxZoom {

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct View {
    double zoom = 1;
    Size pan;
    friend bool operator==(const View&, const View&) = default;
};

// The zoom stops the buttons and keys step through, below the image's own cap.
inline const std::vector<double> stops{1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 6, 8};
// Every image may be enlarged this far, and further up to one pixel of the image per screen pixel.
inline constexpr double leastCap = 8;

// The image's size at zoom 1: its own size in device-independent pixels, shrunk to fit the room,
// in whole pixels.
Size fitted(Size image, Size room);
// The largest zoom: `leastCap`, or more when the image has more pixels across than that shows.
double maxZoom(double imagePixelWidth, double fittedWidth);
// The part of the zoomed image that shows: the smaller of it and the room on each axis.
Size visible(Size fitted, Size room, double zoom);

// `view` zoomed to `requested` about `anchor`, clamped.
View zoomedTo(View view, double requested, Size anchor, Size fitted, Size room, double maxZoom);
// `view` panned to `requested`, clamped.
View pannedTo(View view, Size requested, Size fitted, Size room);
// The same view again in a room of another size (the window resized).
View refitted(View view, Size fitted, Size room);
// The next stop above (`up`) or below the zoom; the cap is the last stop up, 1 the last one down.
double zoomStep(double zoom, bool up, double cap);
// A scripted demo's step: the verb and its words. "zoom" and a number zooms about the centre, "pan"
// and two numbers moves the pan by them, both clamped; words that are no number are skipped, and
// any other step gives none.
std::optional<View> demoStep(View view, const std::vector<std::string>& words, Size fitted, Size room, double maxZoom);

} // namespace LightboxZoom
