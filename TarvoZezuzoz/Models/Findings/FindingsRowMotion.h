#pragma once

// How the findings list's rows move when a click changes what it shows: rows drawn before and after
// glide from their old place to the new one, rows that come fade in where they land, rows that go
// fade out where they were. A row that stays but is drawn on one side only comes from, or goes to,
// just beyond the edge of the view it lies beyond. Rows are the summary's positions of the findings;
// places are in the list's view, from its top.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace FindingsRowMotion {

// A row as drawn: its top, its height, how strongly (0 not at all, 1 fully), and whether it has a
// hairline above it.
struct Place {
    std::size_t row = 0;
    int top = 0;
    int height = 0;
    double opacity = 1;
    bool hairline = true;

    bool operator==(const Place&) const = default;
};

struct Move {
    std::size_t row = 0;
    int height = 0;
    int fromTop = 0;
    int toTop = 0;
    double fromOpacity = 1;
    double toOpacity = 1;
    bool hairline = true;

    bool operator==(const Move&) const = default;
};

enum class Side { above, below };

// Where a row of a list lies when it is not drawn: above the view, below it, or not in that list.
using Beyond = std::function<std::optional<Side>(std::size_t row)>;

// The moves from the rows drawn `before` to the rows drawn `after`, in a view `viewHeight` high:
// `wasBeyond` tells where the list before held a row not drawn then, `goesBeyond` where the list
// after holds one not drawn after. Rows drawn last come last, so the rows coming in are drawn over
// those going.
std::vector<Move> plan(const std::vector<Place>& before, const std::vector<Place>& after, const Beyond& wasBeyond, const Beyond& goesBeyond,
                       int viewHeight);

// The rows as drawn at the spring's `position`, 0 as before and 1 as after (a little past 1 on the
// way for a spring that overshoots), leaving out those not drawn at all.
std::vector<Place> at(const std::vector<Move>& moves, double position);

} // namespace FindingsRowMotion
