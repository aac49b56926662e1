#pragma once

// A task diagram's source read as a flowchart: its direction, its boxes (id, label, shape) in the
// order they first appear, and its links in the order written. The app draws these itself, so an
// agent's source is only ever data: no script, link or style in it does anything. Lines that only
// style or group ("classDef", "style", "click", "subgraph", ...) are passed over. A source that is
// not a flowchart, or has a line that cannot be read, or is too large to draw, comes back with
// the reason, and the views show the source text with it.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace DiagramSource {

enum class Direction { down, up, right, left };
enum class Shape { box, rounded, stadium, circle, diamond, hexagon, subroutine, cylinder, flag };
enum class Line { solid, dotted, thick };

struct Node {
    std::string id;
    // The text drawn in the box, lines split at "<br>"; the id when the source gives none.
    std::string label;
    Shape shape = Shape::box;
    friend bool operator==(const Node&, const Node&) = default;
};

struct Edge {
    // Positions in `Flowchart::nodes`.
    std::size_t from = 0;
    std::size_t to = 0;
    std::string label;
    Line line = Line::solid;
    bool arrow = true;
    friend bool operator==(const Edge&, const Edge&) = default;
};

struct Flowchart {
    Direction direction = Direction::down;
    std::vector<Node> nodes;
    std::vector<Edge> edges;
};

struct Unreadable {
    std::string reason;
    friend bool operator==(const Unreadable&, const Unreadable&) = default;
};

inline constexpr std::size_t mostNodes = 400;
inline constexpr std::size_t mostEdges = 1200;

std::variant<Flowchart, Unreadable> parse(std::string_view source);

} // namespace DiagramSource
