#pragma once

// The raster engine hands a blend of 96 or more lines to Qt's thread pool and waits for the pool to
// finish it. Waking the pool and waiting for it costs the window's thread more than the blend
// itself, and far more on a loaded machine, where the pool's threads wait for a core. Drawn in
// shorter bands, each blend stays on the window's thread.

#include <QPointF>
#include <QtGlobal>

#include <functional>

class QPainter;
class QPixmap;
class QRect;

namespace RasterBands {

// The most device lines a blend on the window's thread has.
inline constexpr int deviceLines = 95;
// A band of this many lines stays under it at a pixel ratio of one or two.
inline constexpr int bandLines = deviceLines / 2;
// The most device lines of a band of outlines: a line drawn down each side of a rectangle leaves two
// spans a line, and the blend counts spans.
inline constexpr int outlineDeviceLines = deviceLines / 2;
// The most device lines of a band of antialiased shapes: a curved edge leaves a span at each pixel of
// differing cover, a dozen or more a line where a rounded corner flattens out, fewer below it.
inline constexpr int shapeDeviceLines = 12;

// Whether drawings at this pixel ratio can be cut into bands. At a fractional ratio a band would not
// start on a whole device pixel, or a drawing's lines would fall on other pixels in a band than on
// the page.
bool bandsAt(qreal ratio);

// Draws a picture at `at` as drawPixmap does, a band of lines at a time. Each pixel blends on its
// own, so the bands draw exactly what one blit would.
void drawPixmap(QPainter& painter, QPointF at, const QPixmap& picture);

// Draws what `drawing` paints over `area`, and the pixels around it that outlines reach, a band of
// lines at a time: the whole drawing is made into a picture one band tall, which keeps its fills
// short, and the picture blitted. A drawing that sets its own clip (as Qt's styles do) could not be
// cut into bands by clipping it. Each colour lands within one level of the drawing made in place.
// A band has at most `bandDeviceLines` device lines.
void draw(QPainter& painter, const QRect& area, const std::function<void(QPainter&)>& drawing, int bandDeviceLines = deviceLines);

} // namespace RasterBands
