// Where a flowchart's boxes and links go, with a fixed-width measure: ranks along each direction,
// loops that still rank, boxes that never overlap, links that start and end on their boxes, links
// back round the outside, and a size that holds everything.

#include <TarvoZezuzoz/Models/Diagrams/DiagramLayout.h>
#include <TarvoZezuzoz/Models/ZezuzozData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace diagramlayouttest {
namespace {

using DiagramLayout::Layout;
using DiagramLayout::Rect;
using DiagramSource::Direction;

DiagramLayout::Size sevenPerLetter(const std::string& text)
{
    return {7.0 * static_cast<double>(text.size()), 16};
}

DiagramSource::Flowchart chartFrom(const std::string& source)
{
    auto read = DiagramSource::parse(source);
    return std::get<DiagramSource::Flowchart>(read);
}

Layout laidOut(const std::string& source)
{
    return DiagramLayout::layout(chartFrom(source), sevenPerLetter);
}

bool onOrNear(const DiagramLayout::Point& p, const Rect& box)
{
    constexpr double slack = 0.5;
    return p.x >= box.x - slack && p.x <= box.x + box.width + slack && p.y >= box.y - slack && p.y <= box.y + box.height + slack;
}

struct RankCase {
    std::string statements;
    std::vector<int> ranks;
};

TEST(DiagramLayout, RanksFollowTheLinksAndLoopsStillRank)
{
    const std::vector<RankCase> cases{
        {"a --> b --> c", {0, 1, 2}},
        {"a --> c\n a --> b --> c", {0, 2, 1}},
        {"a --> b --> c --> a", {0, 1, 2}},
        {"a --> a", {0}},
        {"a\n b\n c", {0, 0, 0}},
        {"a --> b\n c --> b", {0, 1, 0}},
        {"a --> b --> c --> b", {0, 1, 2}},
    };
    for (const RankCase& row : cases)
        EXPECT_EQ(laidOut("flowchart TD\n" + row.statements).ranks, row.ranks) << row.statements;
}

struct DirectionCase {
    std::string header;
    // Whether the second box lies after the first along x (1), before it (-1), or level (0); the same along y.
    int alongX;
    int alongY;
};

int sign(double value)
{
    return value > 0.5 ? 1 : value < -0.5 ? -1 : 0;
}

TEST(DiagramLayout, RanksRunInTheChartsDirection)
{
    const std::vector<DirectionCase> cases{{"flowchart TD", 0, 1}, {"flowchart BT", 0, -1}, {"flowchart LR", 1, 0}, {"flowchart RL", -1, 0}};
    for (const DirectionCase& row : cases) {
        const Layout layout = laidOut(row.header + "\n  a[Start] --> b[Finish]");
        const auto from = layout.boxes[0].centre();
        const auto to = layout.boxes[1].centre();
        EXPECT_EQ(sign(to.x - from.x), row.alongX) << row.header;
        EXPECT_EQ(sign(to.y - from.y), row.alongY) << row.header;
    }
}

TEST(DiagramLayout, BoxesNeverOverlapAndLinksJoinTheirBoxes)
{
    const std::vector<std::string> sources{
        ZezuzozData::seedDiagrams().at("ATL-152").front().source,
        "flowchart TD\n  a --> b & c & d & e\n  b & c --> f{Merge?}\n  d & e --> f\n  f -- again --> a\n  f --> g((Done))",
        "flowchart RL\n  a --> b --> c --> d\n  a --> d\n  d -.-> a\n  c --> c",
    };
    for (const std::string& source : sources) {
        const auto chart = chartFrom(source);
        const Layout layout = DiagramLayout::layout(chart, sevenPerLetter);
        ASSERT_EQ(layout.boxes.size(), chart.nodes.size());
        ASSERT_EQ(layout.routes.size(), chart.edges.size());
        for (std::size_t a = 0; a < layout.boxes.size(); ++a)
            for (std::size_t b = a + 1; b < layout.boxes.size(); ++b)
                EXPECT_FALSE(layout.boxes[a].intersects(layout.boxes[b])) << source << "\nboxes " << a << " and " << b;
        for (std::size_t e = 0; e < chart.edges.size(); ++e) {
            const auto& points = layout.routes[e].points;
            ASSERT_GE(points.size(), 2u);
            EXPECT_TRUE(onOrNear(points.front(), layout.boxes[chart.edges[e].from])) << source << "\nlink " << e;
            EXPECT_TRUE(onOrNear(points.back(), layout.boxes[chart.edges[e].to])) << source << "\nlink " << e;
            EXPECT_EQ(layout.routes[e].label.has_value(), !chart.edges[e].label.empty()) << source << "\nlink " << e;
        }
        const Rect all{0, 0, layout.size.width, layout.size.height};
        for (const Rect& box : layout.boxes)
            EXPECT_TRUE(onOrNear({box.x, box.y}, all) && onOrNear({box.x + box.width, box.y + box.height}, all)) << source;
    }
}

// In the sample, the wrong password's count goes back to the request: round the outside, below
// every box, not through the checks between them.
TEST(DiagramLayout, ALinkBackRunsRoundTheOutside)
{
    const auto chart = chartFrom(ZezuzozData::seedDiagrams().at("ATL-152").front().source);
    const Layout layout = DiagramLayout::layout(chart, sevenPerLetter);
    const auto& back = layout.routes[6];
    ASSERT_EQ(chart.nodes[chart.edges[6].from].id, "count");
    ASSERT_EQ(back.points.size(), 6u);
    double lowestBox = 0;
    for (const Rect& box : layout.boxes)
        lowestBox = std::max(lowestBox, box.y + box.height);
    EXPECT_GT(back.points[2].y, lowestBox);
    EXPECT_DOUBLE_EQ(back.points[2].y, back.points[3].y);
    const Rect& request = layout.boxes[chart.edges[6].to];
    EXPECT_DOUBLE_EQ(back.points.back().x, request.x) << "it comes into the request from the side links come in by";
    for (std::size_t s = 0; s + 1 < back.points.size(); ++s)
        for (std::size_t n = 0; n < layout.boxes.size(); ++n) {
            const auto& a = back.points[s];
            const auto& b = back.points[s + 1];
            const Rect& box = layout.boxes[n];
            const Rect inside{box.x + 1, box.y + 1, box.width - 2, box.height - 2};
            const Rect segment{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x) + 0.01, std::abs(a.y - b.y) + 0.01};
            EXPECT_FALSE(segment.intersects(inside)) << "segment " << s << " runs through box " << chart.nodes[n].id;
        }
}

TEST(DiagramLayout, AStraightLinkCutsNoBox)
{
    // c is two ranks after a; a straight a --> c would pass through b.
    const Layout layout = laidOut("flowchart LR\n  a --> b --> c\n  a --> c");
    EXPECT_EQ(layout.routes[0].points.size(), 2u);
    EXPECT_EQ(layout.routes[2].points.size(), 6u);
}

struct ShapeSizeCase {
    DiagramSource::Shape shape;
};

// Each box holds its label whole: for a rhombus, the label's corners lie inside it.
TEST(DiagramLayout, EveryShapeHoldsItsLabel)
{
    using DiagramSource::Shape;
    const DiagramLayout::Size label{120, 32};
    for (Shape shape : {Shape::box, Shape::rounded, Shape::stadium, Shape::circle, Shape::diamond, Shape::hexagon, Shape::subroutine,
             Shape::cylinder, Shape::flag}) {
        const auto box = DiagramLayout::boxSize(shape, label);
        EXPECT_GE(box.width, label.width) << static_cast<int>(shape);
        EXPECT_GE(box.height, label.height) << static_cast<int>(shape);
        if (shape == Shape::diamond)
            EXPECT_LE(label.width / box.width + label.height / box.height, 1.0);
        if (shape == Shape::circle)
            EXPECT_GE(box.width, std::hypot(label.width, label.height));
    }
}

TEST(DiagramLayout, AnEmptyChartHasOnlyItsMargin)
{
    const Layout layout = DiagramLayout::layout(DiagramSource::Flowchart{}, sevenPerLetter);
    EXPECT_TRUE(layout.boxes.empty());
    EXPECT_EQ(layout.size, (DiagramLayout::Size{2 * DiagramLayout::margin, 2 * DiagramLayout::margin}));
}

} // namespace
} // namespace diagramlayouttest
