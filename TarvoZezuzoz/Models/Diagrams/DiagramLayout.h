#pragma once

// Where a flowchart's boxes and links go. Boxes stand in ranks along the chart's direction (a box
// one rank past every box that links to it; links that close a loop are not counted), ordered in
// their rank to cross few links, each nudged towards the boxes that lead to it. A link between
// neighbouring ranks is one straight segment; a link back against the direction, or one that would
// cut through a box, runs round the outside in a lane of its own. Sizes are in points; the label
// sizes come from the caller, which knows the font.

#include <TarvoZezuzoz/Models/Diagrams/DiagramSource.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace DiagramLayout {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Point centre() const { return {x + width / 2, y + height / 2}; }
    bool intersects(const Rect& other) const
    {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Route {
    // From the first box's edge to the second's; the arrow head, when there is one, is at the end.
    std::vector<Point> points;
    // Where the link's label is centred, when it has one.
    std::optional<Rect> label;
};

struct Layout {
    Size size;
    // The frame of each box, in the order of the chart's nodes.
    std::vector<Rect> boxes;
    // The rank of each box, counted from the start of the direction.
    std::vector<int> ranks;
    // The route of each link, in the order of the chart's edges.
    std::vector<Route> routes;
};

using Measure = std::function<Size(const std::string& text)>;

inline constexpr double margin = 16;
inline constexpr double boxGap = 28;
inline constexpr double rankGap = 56;
inline constexpr double laneGap = 14;

// The box around a label of the given size, by shape.
Size boxSize(DiagramSource::Shape shape, Size label);
Layout layout(const DiagramSource::Flowchart& chart, const Measure& measure);

} // namespace DiagramLayout
