#pragma once

// Paints a whole widget into an image, as a window's first frame would.

#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace bench {

inline void paintWhole(QWidget& widget)
{
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    widget.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

} // namespace bench
