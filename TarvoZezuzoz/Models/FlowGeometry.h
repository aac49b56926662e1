#pragma once

// Places children left to right and wraps them onto a new line when the next one would not fit,
// like words in a paragraph: rows of chips, answer options, the artifact picker. Pure geometry,
// measured through `Measure`; `FlowLayout` applies it to a widget's children.

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

struct FlowGeometry {
    // A child's size: its ideal size for no width, or its size when held to the given width.
    using Measure = std::function<QSizeF(std::optional<qreal> width)>;

    // Gap between two children on one line.
    qreal spacing = 8;
    // Gap between two lines; `spacing` when none.
    std::optional<qreal> lineSpacing;
    // Each line pushed against the trailing edge, as a row of buttons that closes a card.
    bool trailing = false;

    // The size the children need within `width`; with no width everything stays on one line.
    QSizeF sizeThatFits(std::optional<qreal> width, const std::vector<Measure>& children) const;
    // Each child's frame inside `bounds`, in the children's order.
    std::vector<QRectF> place(const QRectF& bounds, const std::vector<Measure>& children) const;
};
