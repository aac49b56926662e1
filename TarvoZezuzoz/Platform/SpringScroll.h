#pragma once

// Scrolling that glides to its place along a spring instead of jumping there. The place is found by
// the view's own instant scroll, so the glide ends exactly where the jump would have; a person who
// scrolls during the glide keeps the place they scrolled to.

#include <TarvoZezuzoz/Platform/Spring.h>

#include <functional>

class QAbstractScrollArea;

namespace SpringScroll {

// Runs `scroll` (which moves `area`'s scroll bars to where they should end), then brings the bars
// back and glides them there. A newer glide of the same area takes over from this one.
void glide(QAbstractScrollArea& area, const Spring& spring, const std::function<void()>& scroll);
// Whether a glide of `area` is under way.
bool gliding(const QAbstractScrollArea& area);

} // namespace SpringScroll
