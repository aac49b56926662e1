#include <TarvoZezuzoz/Components/Layout/WidthCap.h>

#include <algorithm>

QSizeF WidthCap::sizeThatFits(SizeProposal proposal, std::span<const Child> children) const
{
    if (children.empty())
        return {0, 0};
    const double offered = std::min(proposal.width.value_or(m_max), m_max);
    return children.front()(SizeProposal{offered, proposal.height});
}

std::optional<QRectF> WidthCap::placeSubviews(const QRectF& bounds, std::span<const Child> children) const
{
    if (children.empty())
        return std::nullopt;
    const QSizeF size = children.front()(SizeProposal{bounds.width(), bounds.height()});
    return QRectF(QPointF(bounds.left(), bounds.center().y() - size.height() / 2), size);
}
