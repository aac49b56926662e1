#pragma once

// A layout for one child that never offers it more than `max` wide: a container's proposal is capped
// at `max` (and is `max` when it proposes no width), and the child's answer is taken as it comes, so a
// child that insists on more stays wider. The child sits at the leading edge, centred vertically.
// Painted rows lay their chips out with it as widget layouts would.

#include <TarvoZezuzoz/Components/Layout/SizeProposal.h>

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <span>

class WidthCap {
public:
    // A child answers the size it takes for a proposal.
    using Child = std::function<QSizeF(SizeProposal)>;

    explicit WidthCap(double max) : m_max(max) {}

    double max() const { return m_max; }
    // Zero with no child; else the first child's answer to the capped width and the proposed height.
    QSizeF sizeThatFits(SizeProposal proposal, std::span<const Child> children) const;
    // Where the first child goes in `bounds`, offered their whole size; none with no child. Later
    // children are neither measured nor placed.
    std::optional<QRectF> placeSubviews(const QRectF& bounds, std::span<const Child> children) const;

private:
    double m_max;
};
