#pragma once

// Which row a person reads in a list that a page scrolls, so that the page can hold that row where
// it is while rows above it come, go or change height: the row at the top edge of the page's view,
// and how far that edge is below the row's top.

#include <cstddef>
#include <optional>
#include <vector>

namespace ReadingAnchor {

struct Read {
    std::size_t row = 0;
    // From the row's top down to the view's top edge.
    int into = 0;
};

// The row at the top edge of a view that starts `viewTop` pixels below the list's top, over rows of
// `heights` in order. None while the list's top is in view (the view starts at or above it) and
// none past the list's end: there a person sees the rows arrive rather than reads into them.
std::optional<Read> rowAtTop(const std::vector<int>& heights, int viewTop);
// The row's top below the list's: the heights of the rows before it, added up.
int topOf(const std::vector<int>& heights, std::size_t row);

} // namespace ReadingAnchor
