#include "ReadingAnchor.h"

namespace ReadingAnchor {

std::optional<Read> rowAtTop(const std::vector<int>& heights, int viewTop)
{
    if (viewTop <= 0)
        return std::nullopt;
    int top = 0;
    for (std::size_t row = 0; row < heights.size(); ++row) {
        if (viewTop < top + heights[row])
            return Read{row, viewTop - top};
        top += heights[row];
    }
    return std::nullopt;
}

int topOf(const std::vector<int>& heights, std::size_t row)
{
    int top = 0;
    for (std::size_t before = 0; before < row && before < heights.size(); ++before)
        top += heights[before];
    return top;
}

} // namespace ReadingAnchor
