#include <TarvoZezuzoz/Models/Diff/LineSelection.h>

#include <algorithm>

LineSelection::Rows LineSelection::rows() const
{
    return {std::min(anchor, head), std::max(anchor, head)};
}

std::optional<LineSelection::Rows> LineSelection::clamped(std::size_t rowCount) const
{
    if (rowCount == 0)
        return std::nullopt;
    const auto last = std::int64_t(rowCount) - 1;
    const Rows selected = rows();
    return Rows{std::clamp(selected.first, std::int64_t(0), last), std::clamp(selected.last, std::int64_t(0), last)};
}
