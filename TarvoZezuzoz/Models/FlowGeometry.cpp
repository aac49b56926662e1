#include <TarvoZezuzoz/Models/FlowGeometry.h>

#include <algorithm>
#include <limits>

namespace {

// Each child's ideal size, or, when that is wider than the line, its size held to the line's width.
std::vector<QSizeF> sizes(qreal width, const std::vector<FlowGeometry::Measure>& children)
{
    std::vector<QSizeF> result;
    result.reserve(children.size());
    for (const auto& measure : children) {
        const QSizeF ideal = measure(std::nullopt);
        result.push_back(ideal.width() > width ? measure(width) : ideal);
    }
    return result;
}

struct Flow {
    // Relative to the top-left corner.
    std::vector<QRectF> frames;
    // The largest right edge, without trailing spacing, and the bottom of the last line.
    QSizeF size;
};

// Moves the line of `frames` that starts at `first` so that it ends at `width`.
void pushToTrailingEdge(std::vector<QRectF>& frames, std::size_t first, qreal width)
{
    if (first >= frames.size())
        return;
    const qreal shift = width - frames.back().right();
    for (std::size_t i = first; i < frames.size(); ++i)
        frames[i].translate(shift, 0);
}

// The first child of a line never moves on, so a child wider than the line sits alone on it at the
// line's width.
Flow flow(qreal width, qreal spacing, qreal lineGap, const std::vector<QSizeF>& sizes, bool trailing)
{
    Flow result;
    result.frames.reserve(sizes.size());
    qreal x = 0;
    qreal y = 0;
    qreal lineHeight = 0;
    qreal right = 0;
    std::size_t lineStart = 0;
    for (const QSizeF& size : sizes) {
        const qreal childWidth = std::min(size.width(), width);
        if (x > 0 && x + childWidth > width) {
            if (trailing)
                pushToTrailingEdge(result.frames, lineStart, width);
            lineStart = result.frames.size();
            x = 0;
            y += lineGap + lineHeight;
            lineHeight = 0;
        }
        result.frames.emplace_back(x, y, childWidth, size.height());
        right = std::max(right, x + childWidth);
        x += childWidth + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    if (trailing)
        pushToTrailingEdge(result.frames, lineStart, width);
    result.size = sizes.empty() ? QSizeF(0, 0) : QSizeF(right, y + lineHeight);
    return result;
}

} // namespace

// Pushing lines to the trailing edge moves them, it does not change the room they need.
QSizeF FlowGeometry::sizeThatFits(std::optional<qreal> width, const std::vector<Measure>& children) const
{
    const qreal available = width.value_or(std::numeric_limits<qreal>::infinity());
    return flow(available, spacing, lineSpacing.value_or(spacing), sizes(available, children), false).size;
}

std::vector<QRectF> FlowGeometry::place(const QRectF& bounds, const std::vector<Measure>& children) const
{
    auto frames = flow(bounds.width(), spacing, lineSpacing.value_or(spacing), sizes(bounds.width(), children), trailing).frames;
    for (QRectF& frame : frames)
        frame.translate(bounds.topLeft());
    return frames;
}
