#include <TarvoZezuzoz/Models/Findings/FindingsRowMotion.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace FindingsRowMotion {

namespace {

// Just past the view's edge on `side`, where a row of `height` is not seen.
int beyondTop(Side side, int height, int viewHeight)
{
    return side == Side::above ? -height : viewHeight;
}

std::unordered_map<std::size_t, const Place*> byRow(const std::vector<Place>& places)
{
    std::unordered_map<std::size_t, const Place*> found;
    for (const Place& place : places)
        found.emplace(place.row, &place);
    return found;
}

} // namespace

std::vector<Move> plan(const std::vector<Place>& before, const std::vector<Place>& after, const Beyond& wasBeyond, const Beyond& goesBeyond,
                       int viewHeight)
{
    const auto drawnAfter = byRow(after);
    const auto drawnBefore = byRow(before);
    std::vector<Move> moves;
    for (const Place& was : before) {
        if (drawnAfter.contains(was.row))
            continue;
        Move going{was.row, was.height, was.top, was.top, was.opacity, 0, was.hairline};
        if (const std::optional<Side> side = goesBeyond(was.row)) {
            going.toTop = beyondTop(*side, was.height, viewHeight);
            going.toOpacity = 1;
        }
        moves.push_back(going);
    }
    for (const Place& is : after) {
        Move coming{is.row, is.height, is.top, is.top, 0, is.opacity, is.hairline};
        if (const auto found = drawnBefore.find(is.row); found != drawnBefore.end()) {
            coming.fromTop = found->second->top;
            coming.fromOpacity = found->second->opacity;
        } else if (const std::optional<Side> side = wasBeyond(is.row)) {
            coming.fromTop = beyondTop(*side, is.height, viewHeight);
            coming.fromOpacity = 1;
        }
        moves.push_back(coming);
    }
    return moves;
}

std::vector<Place> at(const std::vector<Move>& moves, double position)
{
    std::vector<Place> drawn;
    drawn.reserve(moves.size());
    for (const Move& move : moves) {
        const double opacity = std::clamp(move.fromOpacity + (move.toOpacity - move.fromOpacity) * position, 0.0, 1.0);
        if (opacity <= 0)
            continue;
        const int top = int(std::lround(move.fromTop + (move.toTop - move.fromTop) * position));
        drawn.push_back({move.row, top, move.height, opacity, move.hairline});
    }
    return drawn;
}

} // namespace FindingsRowMotion
