#include "DiagramLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace DiagramLayout {
namespace diagramlayout {

using DiagramSource::Direction;
using DiagramSource::Edge;
using DiagramSource::Flowchart;
using DiagramSource::Shape;

bool acrossTheWidth(Direction direction)
{
    return direction == Direction::right || direction == Direction::left;
}

// Links that close a loop, found by a walk from each box in source order; and links to themselves.
std::vector<bool> loopClosers(const Flowchart& chart)
{
    const std::size_t count = chart.nodes.size();
    std::vector<std::vector<std::size_t>> leaving(count);
    for (std::size_t e = 0; e < chart.edges.size(); ++e)
        leaving[chart.edges[e].from].push_back(e);
    std::vector<bool> closes(chart.edges.size(), false);
    enum class Mark { unseen, open, done };
    std::vector<Mark> marks(count, Mark::unseen);
    struct Step {
        std::size_t node;
        std::size_t next;
    };
    for (std::size_t root = 0; root < count; ++root) {
        if (marks[root] != Mark::unseen)
            continue;
        std::vector<Step> path{{root, 0}};
        marks[root] = Mark::open;
        while (!path.empty()) {
            Step& step = path.back();
            if (step.next == leaving[step.node].size()) {
                marks[step.node] = Mark::done;
                path.pop_back();
                continue;
            }
            const std::size_t e = leaving[step.node][step.next++];
            const std::size_t to = chart.edges[e].to;
            if (marks[to] == Mark::open)
                closes[e] = true;
            else if (marks[to] == Mark::unseen) {
                marks[to] = Mark::open;
                path.push_back({to, 0});
            }
        }
    }
    return closes;
}

std::vector<int> rankOf(const Flowchart& chart, const std::vector<bool>& closes)
{
    const std::size_t count = chart.nodes.size();
    std::vector<int> ranks(count, 0);
    std::vector<int> waiting(count, 0);
    std::vector<std::vector<std::size_t>> next(count);
    for (std::size_t e = 0; e < chart.edges.size(); ++e) {
        if (closes[e])
            continue;
        next[chart.edges[e].from].push_back(chart.edges[e].to);
        ++waiting[chart.edges[e].to];
    }
    std::vector<std::size_t> ready;
    for (std::size_t n = 0; n < count; ++n)
        if (waiting[n] == 0)
            ready.push_back(n);
    for (std::size_t at = 0; at < ready.size(); ++at)
        for (std::size_t to : next[ready[at]]) {
            ranks[to] = std::max(ranks[to], ranks[ready[at]] + 1);
            if (--waiting[to] == 0)
                ready.push_back(to);
        }
    return ranks;
}

// Each rank's boxes, reordered a few times by the mean place of their neighbours in the ranks
// before (going down) and after (going up).
std::vector<std::vector<std::size_t>> orderedRanks(const Flowchart& chart, const std::vector<int>& ranks)
{
    const int last = ranks.empty() ? -1 : *std::ranges::max_element(ranks);
    std::vector<std::vector<std::size_t>> rows(static_cast<std::size_t>(last + 1));
    for (std::size_t n = 0; n < ranks.size(); ++n)
        rows[static_cast<std::size_t>(ranks[n])].push_back(n);
    std::vector<double> place(ranks.size(), 0);
    const auto number = [&] {
        for (const auto& row : rows)
            for (std::size_t i = 0; i < row.size(); ++i)
                place[row[i]] = static_cast<double>(i);
    };
    number();
    const auto sweep = [&](std::size_t r, bool fromBefore) {
        std::vector<double> key(ranks.size(), 0);
        for (std::size_t n : rows[r]) {
            double sum = 0;
            int seen = 0;
            for (const Edge& edge : chart.edges) {
                const std::size_t other = edge.from == n ? edge.to : edge.to == n ? edge.from : n;
                if (other == n || (ranks[other] < static_cast<int>(r)) != fromBefore || ranks[other] == static_cast<int>(r))
                    continue;
                sum += place[other];
                ++seen;
            }
            key[n] = seen ? sum / seen : place[n];
        }
        std::ranges::stable_sort(rows[r], [&](std::size_t a, std::size_t b) { return key[a] < key[b]; });
        for (std::size_t i = 0; i < rows[r].size(); ++i)
            place[rows[r][i]] = static_cast<double>(i);
    };
    for (int pass = 0; pass < 4; ++pass) {
        for (std::size_t r = 1; r < rows.size(); ++r)
            sweep(r, true);
        for (std::size_t r = rows.size(); r-- > 1;)
            sweep(r - 1, false);
    }
    return rows;
}

// A point on the box's outline, on the way from its centre towards `towards`.
Point outline(const Rect& box, Shape shape, Point towards)
{
    const Point c = box.centre();
    const double dx = towards.x - c.x;
    const double dy = towards.y - c.y;
    if (std::abs(dx) < 1e-9 && std::abs(dy) < 1e-9)
        return c;
    const double a = box.width / 2;
    const double b = box.height / 2;
    double t = 0;
    if (shape == Shape::diamond)
        t = 1 / (std::abs(dx) / a + std::abs(dy) / b);
    else if (shape == Shape::circle)
        t = 1 / std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
    else
        t = std::min(std::abs(dx) > 1e-9 ? a / std::abs(dx) : std::numeric_limits<double>::max(),
            std::abs(dy) > 1e-9 ? b / std::abs(dy) : std::numeric_limits<double>::max());
    return {c.x + dx * t, c.y + dy * t};
}

bool cutsABox(Point from, Point to, const std::vector<Rect>& boxes, std::size_t a, std::size_t b)
{
    constexpr int samples = 32;
    for (std::size_t n = 0; n < boxes.size(); ++n) {
        if (n == a || n == b)
            continue;
        const Rect near{boxes[n].x - 4, boxes[n].y - 4, boxes[n].width + 8, boxes[n].height + 8};
        for (int s = 1; s < samples; ++s) {
            const double t = static_cast<double>(s) / samples;
            const Point p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            if (p.x > near.x && p.x < near.x + near.width && p.y > near.y && p.y < near.y + near.height)
                return true;
        }
    }
    return false;
}

Rect labelAround(Point centre, Size size)
{
    return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
}

class Placer {
public:
    Placer(const Flowchart& chart, const Measure& measure) : m_chart(chart), m_measure(measure) {}

    Layout place()
    {
        Layout result;
        const std::vector<bool> closes = loopClosers(m_chart);
        result.ranks = rankOf(m_chart, closes);
        for (const auto& node : m_chart.nodes)
            m_sizes.push_back(boxSize(node.shape, m_measure(node.label)));
        for (const auto& edge : m_chart.edges)
            m_labels.push_back(edge.label.empty() ? Size{} : padded(m_measure(edge.label)));
        const auto rows = orderedRanks(m_chart, result.ranks);
        result.boxes = boxes(rows, result.ranks);
        result.routes = routes(result.boxes, result.ranks, closes);
        fitToMargin(result);
        return result;
    }

private:
    static Size padded(Size label) { return {label.width + 8, label.height + 4}; }

    bool wide() const { return acrossTheWidth(m_chart.direction); }
    double along(Size size) const { return wide() ? size.width : size.height; }
    double across(Size size) const { return wide() ? size.height : size.width; }
    Point at(double main, double cross) const { return wide() ? Point{main, cross} : Point{cross, main}; }

    std::vector<Rect> boxes(const std::vector<std::vector<std::size_t>>& rows, const std::vector<int>& ranks)
    {
        std::vector<double> rankStart(rows.size(), 0);
        std::vector<double> rankDepth(rows.size(), 0);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t n : rows[r])
                rankDepth[r] = std::max(rankDepth[r], along(m_sizes[n]));
        std::vector<double> labelRoom(rows.size(), 0);
        for (std::size_t e = 0; e < m_chart.edges.size(); ++e) {
            const int from = ranks[m_chart.edges[e].from];
            if (ranks[m_chart.edges[e].to] == from + 1)
                labelRoom[static_cast<std::size_t>(from)] = std::max(labelRoom[static_cast<std::size_t>(from)], along(m_labels[e]));
        }
        for (std::size_t r = 1; r < rows.size(); ++r)
            rankStart[r] = rankStart[r - 1] + rankDepth[r - 1] + rankGap + labelRoom[r - 1];
        const double total = rows.empty() ? 0 : rankStart.back() + rankDepth.back();
        const bool backwards = m_chart.direction == Direction::up || m_chart.direction == Direction::left;

        std::vector<double> crossCentre(m_sizes.size(), 0);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // The first box of a rank may stand anywhere; the margin is fitted at the end.
            std::optional<double> end;
            for (std::size_t n : rows[r]) {
                const double half = across(m_sizes[n]) / 2;
                const double next = end ? *end + boxGap + half : half;
                const double wanted = leadCentre(n, ranks, crossCentre).value_or(next);
                crossCentre[n] = end ? std::max(wanted, next) : wanted;
                end = crossCentre[n] + half;
            }
        }
        std::vector<Rect> frames(m_sizes.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t n : rows[r]) {
                const double depth = along(m_sizes[n]);
                double main = rankStart[r] + (rankDepth[r] - depth) / 2;
                if (backwards)
                    main = total - main - depth;
                const Point corner = at(main, crossCentre[n] - across(m_sizes[n]) / 2);
                frames[n] = {corner.x, corner.y, m_sizes[n].width, m_sizes[n].height};
            }
        return frames;
    }

    // The mean centre, across the ranks, of the boxes in earlier ranks that link to `n`.
    std::optional<double> leadCentre(std::size_t n, const std::vector<int>& ranks, const std::vector<double>& crossCentre) const
    {
        double sum = 0;
        int seen = 0;
        for (const Edge& edge : m_chart.edges)
            if (edge.to == n && ranks[edge.from] < ranks[n]) {
                sum += crossCentre[edge.from];
                ++seen;
            }
        return seen ? std::optional(sum / seen) : std::nullopt;
    }

    std::vector<Route> routes(const std::vector<Rect>& frames, const std::vector<int>& ranks, const std::vector<bool>& closes)
    {
        rankEdges(frames, ranks);
        double lowest = std::numeric_limits<double>::max();
        double highest = std::numeric_limits<double>::lowest();
        for (const Rect& frame : frames) {
            const Point corner{frame.x, frame.y};
            const Point far{frame.x + frame.width, frame.y + frame.height};
            lowest = std::min(lowest, wide() ? corner.y : corner.x);
            highest = std::max(highest, wide() ? far.y : far.x);
        }
        // Each lane further out than the last, past the label of the one before.
        double backOut = highest;
        double forwardOut = lowest;
        std::vector<Route> found;
        for (std::size_t e = 0; e < m_chart.edges.size(); ++e) {
            const Edge& edge = m_chart.edges[e];
            if (edge.from == edge.to) {
                found.push_back(selfLoop(frames[edge.from], m_labels[e]));
                continue;
            }
            const Rect& from = frames[edge.from];
            const Rect& to = frames[edge.to];
            const Point start = outline(from, m_chart.nodes[edge.from].shape, to.centre());
            const Point end = outline(to, m_chart.nodes[edge.to].shape, from.centre());
            if (!closes[e] && !cutsABox(start, end, frames, edge.from, edge.to)) {
                Route route{{start, end}, std::nullopt};
                if (!edge.label.empty())
                    route.label = labelAround({(start.x + end.x) / 2, (start.y + end.y) / 2}, m_labels[e]);
                found.push_back(std::move(route));
                continue;
            }
            const bool back = closes[e];
            // Links back run on the far side, long links forward on the near side.
            double& out = back ? backOut : forwardOut;
            const double lane = back ? out + laneGap : out - laneGap;
            out = back ? lane + across(m_labels[e]) : lane - across(m_labels[e]);
            found.push_back(laneRoute(edge.from, edge.to, frames, lane, m_labels[e], !edge.label.empty()));
        }
        return found;
    }

    // Where each rank's boxes begin and end along the direction, so a lane route turns in the gap
    // between ranks, clear of every box.
    void rankEdges(const std::vector<Rect>& frames, const std::vector<int>& ranks)
    {
        m_rankOf = ranks;
        const int last = ranks.empty() ? -1 : *std::ranges::max_element(ranks);
        m_rankBegin.assign(static_cast<std::size_t>(last + 1), std::numeric_limits<double>::max());
        m_rankEnd.assign(static_cast<std::size_t>(last + 1), std::numeric_limits<double>::lowest());
        for (std::size_t n = 0; n < frames.size(); ++n) {
            const auto r = static_cast<std::size_t>(ranks[n]);
            const double begin = wide() ? frames[n].x : frames[n].y;
            m_rankBegin[r] = std::min(m_rankBegin[r], begin);
            m_rankEnd[r] = std::max(m_rankEnd[r], begin + along({frames[n].width, frames[n].height}));
        }
    }

    bool backwards() const { return m_chart.direction == Direction::up || m_chart.direction == Direction::left; }

    // Out of the first box's side facing onwards, into the gap after its rank, along the lane, into
    // the gap before the second box's rank and into its side facing back: the arrow comes in as
    // every other link does.
    Route laneRoute(std::size_t a, std::size_t b, const std::vector<Rect>& frames, double lane, Size label, bool labelled) const
    {
        const double onwards = backwards() ? -1 : 1;
        const auto rankOut = [&](std::size_t n) {
            const auto r = static_cast<std::size_t>(m_rankOf[n]);
            return backwards() ? m_rankBegin[r] : m_rankEnd[r];
        };
        const auto rankIn = [&](std::size_t n) {
            const auto r = static_cast<std::size_t>(m_rankOf[n]);
            return backwards() ? m_rankEnd[r] : m_rankBegin[r];
        };
        const auto side = [&](std::size_t n, bool out) {
            const Rect& box = frames[n];
            const double begin = wide() ? box.x : box.y;
            const double end = begin + along({box.width, box.height});
            return (out != backwards()) ? end : begin;
        };
        const auto crossCentre = [&](std::size_t n) { return wide() ? frames[n].centre().y : frames[n].centre().x; };
        const double turnOut = rankOut(a) + onwards * laneGap;
        const double turnIn = rankIn(b) - onwards * laneGap;
        Route route{{at(side(a, true), crossCentre(a)), at(turnOut, crossCentre(a)), at(turnOut, lane), at(turnIn, lane),
                        at(turnIn, crossCentre(b)), at(side(b, false), crossCentre(b))},
            std::nullopt};
        if (labelled) {
            const double towardsOutside = lane > crossCentre(a) ? 1 : -1;
            route.label = labelAround(at((turnOut + turnIn) / 2, lane + towardsOutside * (across(label) / 2 + 2)), label);
        }
        return route;
    }

    static Route selfLoop(const Rect& box, Size label)
    {
        const double right = box.x + box.width;
        const double y = box.y + box.height * 0.3;
        const double top = box.y - 18;
        const double middle = box.x + box.width * 0.75;
        Route route{{{right, y}, {right + 18, y}, {right + 18, top}, {middle, top}, {middle, box.y}}, std::nullopt};
        if (label.width > 0)
            route.label = labelAround({right + 18 + label.width / 2 + 4, top}, label);
        return route;
    }

    static void fitToMargin(Layout& layout)
    {
        double minX = std::numeric_limits<double>::max();
        double minY = minX;
        double maxX = std::numeric_limits<double>::lowest();
        double maxY = maxX;
        const auto take = [&](const Rect& r) {
            minX = std::min(minX, r.x);
            minY = std::min(minY, r.y);
            maxX = std::max(maxX, r.x + r.width);
            maxY = std::max(maxY, r.y + r.height);
        };
        for (const Rect& box : layout.boxes)
            take(box);
        for (const Route& route : layout.routes) {
            for (const Point& p : route.points)
                take({p.x, p.y, 0, 0});
            if (route.label)
                take(*route.label);
        }
        if (layout.boxes.empty()) {
            layout.size = {2 * margin, 2 * margin};
            return;
        }
        const double dx = margin - minX;
        const double dy = margin - minY;
        for (Rect& box : layout.boxes) {
            box.x += dx;
            box.y += dy;
        }
        for (Route& route : layout.routes) {
            for (Point& p : route.points)
                p = {p.x + dx, p.y + dy};
            if (route.label) {
                route.label->x += dx;
                route.label->y += dy;
            }
        }
        layout.size = {maxX - minX + 2 * margin, maxY - minY + 2 * margin};
    }

    const Flowchart& m_chart;
    const Measure& m_measure;
    std::vector<Size> m_sizes;
    std::vector<Size> m_labels;
    std::vector<int> m_rankOf;
    std::vector<double> m_rankBegin;
    std::vector<double> m_rankEnd;
};

} // namespace diagramlayout

Size boxSize(DiagramSource::Shape shape, Size label)
{
    const double width = std::max(label.width, 24.0);
    const double height = std::max(label.height, 14.0);
    switch (shape) {
    case DiagramSource::Shape::circle: {
        const double side = std::hypot(width, height) + 16;
        return {side, side};
    }
    case DiagramSource::Shape::diamond: {
        // A rhombus holds a w x h label when w/W + h/H <= 1.
        const double tall = 2 * height + 16;
        return {width / (1 - height / tall) + 16, tall};
    }
    case DiagramSource::Shape::stadium:
    case DiagramSource::Shape::hexagon: return {width + height + 32, height + 20};
    case DiagramSource::Shape::box:
    case DiagramSource::Shape::rounded:
    case DiagramSource::Shape::subroutine:
    case DiagramSource::Shape::cylinder:
    case DiagramSource::Shape::flag: break;
    }
    return {width + 28, height + 20};
}

Layout layout(const DiagramSource::Flowchart& chart, const Measure& measure)
{
    return diagramlayout::Placer(chart, measure).place();
}

} // namespace DiagramLayout
