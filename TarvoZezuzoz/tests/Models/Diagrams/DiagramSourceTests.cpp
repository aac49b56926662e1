// Reading a diagram's source as a flowchart, as tables: shapes, link kinds and labels, chains and
// groups, the lines passed over, and the sources that come back with a reason instead.

#include <TarvoZezuzoz/Models/Diagrams/DiagramSearch.h>
#include <TarvoZezuzoz/Models/Diagrams/DiagramSource.h>
#include <TarvoZezuzoz/Models/ZezuzozData.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace diagramsourcetest {
namespace {

using DiagramSource::Direction;
using DiagramSource::Line;
using DiagramSource::Shape;

struct DiagramLink {
    std::string from;
    std::string to;
    std::string label;
    Line line = Line::solid;
    bool arrow = true;
    friend bool operator==(const DiagramLink&, const DiagramLink&) = default;
};

std::vector<DiagramLink> links(const DiagramSource::Flowchart& chart)
{
    std::vector<DiagramLink> found;
    for (const auto& edge : chart.edges)
        found.push_back({chart.nodes[edge.from].id, chart.nodes[edge.to].id, edge.label, edge.line, edge.arrow});
    return found;
}

DiagramSource::Flowchart chartOf(const std::string& source)
{
    auto read = DiagramSource::parse(source);
    const auto* chart = std::get_if<DiagramSource::Flowchart>(&read);
    EXPECT_NE(chart, nullptr) << source << "\n" << (chart ? "" : std::get<DiagramSource::Unreadable>(read).reason);
    return chart ? *chart : DiagramSource::Flowchart{};
}

struct ShapeCase {
    std::string box;
    std::string label;
    Shape shape;
};

TEST(DiagramSource, EveryShapeReadsItsLabel)
{
    const std::vector<ShapeCase> cases{
        {"a[Plain box]", "Plain box", Shape::box},
        {"a(Rounded)", "Rounded", Shape::rounded},
        {"a([Stadium])", "Stadium", Shape::stadium},
        {"a((Circle))", "Circle", Shape::circle},
        {"a{Is it?}", "Is it?", Shape::diamond},
        {"a{{Hexagon}}", "Hexagon", Shape::hexagon},
        {"a[[Subroutine]]", "Subroutine", Shape::subroutine},
        {"a[(Database)]", "Database", Shape::cylinder},
        {"a>Flag]", "Flag", Shape::flag},
        {"a[\"Quoted ] and ; kept\"]", "Quoted ] and ; kept", Shape::box},
        {"a[Two<br>lines<BR/>three]", "Two\nlines\nthree", Shape::box},
        {"a", "a", Shape::box},
        {"a:::warm", "a", Shape::box},
        {"a[429: try again later]:::warm", "429: try again later", Shape::box},
    };
    for (const ShapeCase& row : cases) {
        const auto chart = chartOf("flowchart TD\n  " + row.box);
        ASSERT_EQ(chart.nodes.size(), 1u) << row.box;
        EXPECT_EQ(chart.nodes[0].id, "a") << row.box;
        EXPECT_EQ(chart.nodes[0].label, row.label) << row.box;
        EXPECT_EQ(chart.nodes[0].shape, row.shape) << row.box;
    }
}

struct LinkCase {
    std::string statement;
    std::vector<DiagramLink> links;
};

TEST(DiagramSource, LinksKeepTheirKindLabelAndOrder)
{
    const std::vector<LinkCase> cases{
        {"a --> b", {{"a", "b", "", Line::solid, true}}},
        {"a-->b", {{"a", "b", "", Line::solid, true}}},
        {"a ---> b", {{"a", "b", "", Line::solid, true}}},
        {"a --- b", {{"a", "b", "", Line::solid, false}}},
        {"a -.-> b", {{"a", "b", "", Line::dotted, true}}},
        {"a -.- b", {{"a", "b", "", Line::dotted, false}}},
        {"a ==> b", {{"a", "b", "", Line::thick, true}}},
        {"a === b", {{"a", "b", "", Line::thick, false}}},
        {"a <--> b", {{"a", "b", "", Line::solid, true}}},
        {"a -->|yes| b", {{"a", "b", "yes", Line::solid, true}}},
        {"a -- yes --> b", {{"a", "b", "yes", Line::solid, true}}},
        {"a -- not here --- b", {{"a", "b", "not here", Line::solid, false}}},
        {"a -. maybe .-> b", {{"a", "b", "maybe", Line::dotted, true}}},
        {"a == sure ==> b", {{"a", "b", "sure", Line::thick, true}}},
        {"a --> b --> c", {{"a", "b"}, {"b", "c"}}},
        {"a & b --> c", {{"a", "c"}, {"b", "c"}}},
        {"a --> b & c", {{"a", "b"}, {"a", "c"}}},
        {"a --> a", {{"a", "a"}}},
    };
    for (const LinkCase& row : cases)
        EXPECT_EQ(links(chartOf("graph LR\n" + row.statement)), row.links) << row.statement;
}

TEST(DiagramSource, TheHeaderNamesTheDirection)
{
    const std::vector<std::pair<std::string, Direction>> cases{{"flowchart TD", Direction::down}, {"flowchart TB", Direction::down},
        {"flowchart", Direction::down}, {"graph BT", Direction::up}, {"graph LR", Direction::right}, {"flowchart RL", Direction::left},
        {"%% drawn by the agent\n\nflowchart LR", Direction::right}, {"---\ntitle: Login\n---\nflowchart LR", Direction::right}};
    for (const auto& [header, direction] : cases)
        EXPECT_EQ(chartOf(header + "\n  a --> b").direction, direction) << header;
}

TEST(DiagramSource, ABoxKeepsItsFirstPlaceAndTakesItsLastLabel)
{
    const auto chart = chartOf("flowchart TD\n  b --> a\n  a[Start] --> b{Check}\n  a --> c");
    ASSERT_EQ(chart.nodes.size(), 3u);
    EXPECT_EQ(chart.nodes[0].id, "b");
    EXPECT_EQ(chart.nodes[0].label, "Check");
    EXPECT_EQ(chart.nodes[0].shape, Shape::diamond);
    EXPECT_EQ(chart.nodes[1].label, "Start");
    EXPECT_EQ(chart.nodes[2].label, "c");
}

// Styling, grouping and click actions are passed over: an agent's source can't make the app
// open a link or run anything.
TEST(DiagramSource, StylingGroupingAndClicksArePassedOver)
{
    const auto chart = chartOf(
        "flowchart TD; a --> b; b --> c\n"
        "  subgraph Outer [Group]\n    c --> d\n  end\n"
        "  classDef warm fill:#f96\n  class a warm\n  style b fill:#bbf\n  linkStyle 0 stroke:#f00\n"
        "  click a \"https://example.com\" \"Open\"\n  click b callback\n  %% a comment\n  direction LR\n");
    EXPECT_EQ(links(chart), (std::vector<DiagramLink>{{"a", "b"}, {"b", "c"}, {"c", "d"}}));
}

TEST(DiagramSource, SourcesThatAreNotDrawnSayWhy)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "The diagram is empty."},
        {"  \n%% only a comment\n", "The diagram is empty."},
        {"sequenceDiagram\n  A->>B: hi", "Only flowcharts are drawn in the app; this diagram starts with \"sequenceDiagram\"."},
        {"<svg/>", "Only flowcharts are drawn in the app; this diagram starts with \"<svg/>\"."},
        {"flowchart sideways\n  a --> b", "The flowchart's direction \"sideways\" is none of TD, TB, BT, LR and RL."},
        {"flowchart TD\n  a --> b\n  a -->", "Line 3 could not be read as part of a flowchart."},
        {"flowchart TD\n  a[never closed --> b", "Line 2 could not be read as part of a flowchart."},
        {"flowchart TD\n  a -->|open label b", "Line 2 could not be read as part of a flowchart."},
        {"flowchart TD\n  a --> b; --> c", "Line 2 could not be read as part of a flowchart."},
        {"flowchart TD\n  a b", "Line 2 could not be read as part of a flowchart."},
    };
    for (const auto& [source, reason] : cases) {
        auto read = DiagramSource::parse(source);
        ASSERT_TRUE(std::holds_alternative<DiagramSource::Unreadable>(read)) << source;
        EXPECT_EQ(std::get<DiagramSource::Unreadable>(read).reason, reason) << source;
    }
}

TEST(DiagramSource, ASourceTooLargeToDrawSaysSo)
{
    std::string source = "flowchart LR\n";
    for (std::size_t n = 0; n <= DiagramSource::mostNodes; ++n)
        source += "  n" + std::to_string(n) + "\n";
    auto read = DiagramSource::parse(source);
    ASSERT_TRUE(std::holds_alternative<DiagramSource::Unreadable>(read));
    EXPECT_EQ(std::get<DiagramSource::Unreadable>(read).reason, "The diagram has more than 400 boxes or 1200 links, more than the app draws.");
}

TEST(DiagramSource, TheSampleDiagramReadsWhole)
{
    const auto chart = chartOf(ZezuzozData::seedDiagrams().at("ATL-152").front().source);
    EXPECT_EQ(chart.direction, Direction::right);
    EXPECT_EQ(chart.nodes.size(), 8u);
    EXPECT_EQ(chart.edges.size(), 8u);
    EXPECT_EQ(chart.nodes[1].label, "IP over its limit?");
    EXPECT_EQ(chart.edges[1].label, "yes");
}

struct SearchCase {
    std::string query;
    std::vector<std::size_t> boxes;
};

TEST(DiagramSearch, FindsLabelsIgnoringCaseAndSurroundingSpaces)
{
    const auto chart = chartOf("flowchart LR\n  a[Login request] --> b{Password right?}\n  b --> c[Signed in]\n  b --> d[Ärger]");
    const std::vector<SearchCase> cases{{"", {}}, {"   ", {}}, {"login", {0}}, {"  SIGNED ", {2}}, {"i", {0, 1, 2}},
        {"ärger", {3}}, {"missing", {}}, {"a", {1}}};
    for (const SearchCase& row : cases)
        EXPECT_EQ(DiagramSearch::boxesMatching(chart, QString::fromStdString(row.query)), row.boxes) << row.query;
}

} // namespace
} // namespace diagramsourcetest
