#include <TarvoZezuzoz/Models/Diff/LineSelection.h>

#include <algorithm>

LineSelection::Rows LineSelection::rows() const
{
    return {std::min(anchor, head), std::max(anchor, head)};
}

std::optional<LineSelection::Rows> LineSelection::clamped(std::size_t rowCount) const
{
    const Rows selected = rows();
    const Rows held{std::max(selected.first, std::int64_t(0)), std::min(selected.last, std::int64_t(rowCount) - 1)};
    if (held.last < held.first)
        return std::nullopt;
    return held;
}
