#include "DiagramSource.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace DiagramSource {
namespace diagramsource {

struct Statement {
    std::string_view text;
    int line = 0;
};

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Lines, and the parts of a line between semicolons outside brackets and quotes, with the line
// each starts on. A "---" block at the very top (a title and settings) is passed over.
std::vector<Statement> statements(std::string_view source)
{
    std::vector<Statement> found;
    int line = 1;
    int depth = 0;
    bool quoted = false;
    std::size_t start = 0;
    int startLine = 1;
    const auto cut = [&](std::size_t end) {
        found.push_back({trimmed(source.substr(start, end - start)), startLine});
        start = end + 1;
    };
    for (std::size_t at = 0; at < source.size(); ++at) {
        const char c = source[at];
        if (c == '\n') {
            cut(at);
            ++line;
            startLine = line;
            depth = 0;
            quoted = false;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '[' || c == '(' || c == '{')) {
            ++depth;
        } else if (!quoted && (c == ']' || c == ')' || c == '}')) {
            depth = std::max(0, depth - 1);
        } else if (!quoted && depth == 0 && c == ';') {
            cut(at);
            startLine = line;
        }
    }
    cut(source.size());
    std::erase_if(found, [](const Statement& s) { return s.text.empty() || s.text.starts_with("%%"); });
    if (!found.empty() && found.front().text == "---") {
        const auto close = std::find_if(found.begin() + 1, found.end(), [](const Statement& s) { return s.text == "---"; });
        found.erase(found.begin(), close == found.end() ? close : close + 1);
    }
    return found;
}

std::string_view firstWord(std::string_view text)
{
    const auto end = text.find_first_of(" \t:");
    return text.substr(0, end);
}

bool isIDChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

std::optional<Direction> directionNamed(std::string_view word)
{
    static const std::map<std::string_view, Direction> names{{"TD", Direction::down}, {"TB", Direction::down},
        {"BT", Direction::up}, {"LR", Direction::right}, {"RL", Direction::left}};
    const auto found = names.find(word);
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

std::string labelText(std::string_view raw)
{
    std::string text(trimmed(raw));
    static constexpr std::array breaks{std::string_view("<br />"), std::string_view("<br/>"), std::string_view("<br>")};
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (std::string_view mark : breaks) {
            if (text.size() - at < mark.size())
                continue;
            const bool same = std::equal(mark.begin(), mark.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b); });
            if (same) {
                text.replace(at, mark.size(), "\n");
                break;
            }
        }
    }
    return text;
}

struct Opening {
    std::string_view open;
    std::string_view close;
    Shape shape;
};

// Longest openers first, so "((" is not read as "(".
constexpr std::array openings{Opening{"([", "])", Shape::stadium}, Opening{"[[", "]]", Shape::subroutine},
    Opening{"[(", ")]", Shape::cylinder}, Opening{"((", "))", Shape::circle}, Opening{"{{", "}}", Shape::hexagon},
    Opening{"[", "]", Shape::box}, Opening{"(", ")", Shape::rounded}, Opening{"{", "}", Shape::diamond},
    Opening{">", "]", Shape::flag}};

struct NodeRef {
    std::string id;
    std::optional<std::string> label;
    Shape shape = Shape::box;
};

struct LinkToken {
    Line line = Line::solid;
    bool arrow = true;
    std::string label;
};

class StatementReader {
public:
    explicit StatementReader(std::string_view text) : m_text(text) {}

    bool atEnd()
    {
        skipSpaces();
        return m_at >= m_text.size();
    }

    std::optional<std::vector<NodeRef>> group()
    {
        std::vector<NodeRef> nodes;
        while (true) {
            skipSpaces();
            auto one = node();
            if (!one)
                return std::nullopt;
            nodes.push_back(std::move(*one));
            skipSpaces();
            if (!take("&"))
                return nodes;
        }
    }

    std::optional<LinkToken> link()
    {
        skipSpaces();
        const bool both = peek() == '<' && (peek(1) == '-' || peek(1) == '=');
        if (both)
            ++m_at;
        std::optional<LinkToken> token;
        if (rest().starts_with("-."))
            token = dotted();
        else if (rest().starts_with("--"))
            token = repeated('-', Line::solid, "-->", "---");
        else if (rest().starts_with("=="))
            token = repeated('=', Line::thick, "==>", "===");
        if (!token)
            return std::nullopt;
        if (both)
            token->arrow = true;
        skipSpaces();
        if (take("|")) {
            const auto close = m_text.find('|', m_at);
            if (close == std::string_view::npos)
                return std::nullopt;
            token->label = labelText(m_text.substr(m_at, close - m_at));
            m_at = close + 1;
        }
        return token;
    }

private:
    std::string_view rest() const { return m_text.substr(std::min(m_at, m_text.size())); }
    char peek(std::size_t ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }

    bool take(std::string_view mark)
    {
        if (!rest().starts_with(mark))
            return false;
        m_at += mark.size();
        return true;
    }

    void skipSpaces()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
            ++m_at;
    }

    std::optional<NodeRef> node()
    {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && isIDChar(m_text[m_at]))
            ++m_at;
        if (m_at == start)
            return std::nullopt;
        NodeRef ref{std::string(m_text.substr(start, m_at - start)), std::nullopt, Shape::box};
        for (const Opening& opening : openings) {
            if (!take(opening.open))
                continue;
            auto label = shapeLabel(opening.close);
            if (!label)
                return std::nullopt;
            ref.label = std::move(*label);
            ref.shape = opening.shape;
            break;
        }
        if (take(":::"))
            while (m_at < m_text.size() && (isIDChar(m_text[m_at]) || m_text[m_at] == '-'))
                ++m_at;
        return ref;
    }

    std::optional<std::string> shapeLabel(std::string_view close)
    {
        skipSpaces();
        std::size_t end = 0;
        std::string_view raw;
        if (peek() == '"') {
            const auto quote = m_text.find('"', m_at + 1);
            if (quote == std::string_view::npos)
                return std::nullopt;
            raw = m_text.substr(m_at + 1, quote - m_at - 1);
            m_at = quote + 1;
            skipSpaces();
            if (!rest().starts_with(close))
                return std::nullopt;
            end = m_at;
        } else {
            end = m_text.find(close, m_at);
            if (end == std::string_view::npos)
                return std::nullopt;
            raw = m_text.substr(m_at, end - m_at);
        }
        m_at = end + close.size();
        return labelText(raw);
    }

    // "-->", "---", "==>", "===" and longer runs, or the text form "-- yes -->".
    std::optional<LinkToken> repeated(char mark, Line line, std::string_view arrowEnd, std::string_view plainEnd)
    {
        std::size_t end = m_at;
        while (end < m_text.size() && m_text[end] == mark)
            ++end;
        const std::size_t run = end - m_at;
        if (end < m_text.size() && m_text[end] == '>') {
            m_at = end + 1;
            return LinkToken{line, true, {}};
        }
        if (run >= 3) {
            m_at = end;
            return LinkToken{line, false, {}};
        }
        return textLink(end, line, arrowEnd, plainEnd);
    }

    // "-.->", "-.-", "-..->", or the text form "-. maybe .->".
    std::optional<LinkToken> dotted()
    {
        std::size_t end = m_at + 1;
        while (end < m_text.size() && m_text[end] == '.')
            ++end;
        if (end < m_text.size() && m_text[end] == '-') {
            const bool arrow = end + 1 < m_text.size() && m_text[end + 1] == '>';
            m_at = end + (arrow ? 2 : 1);
            return LinkToken{Line::dotted, arrow, {}};
        }
        return textLink(m_at + 2, Line::dotted, ".->", ".-");
    }

    std::optional<LinkToken> textLink(std::size_t from, Line line, std::string_view arrowEnd, std::string_view plainEnd)
    {
        const auto arrowAt = m_text.find(arrowEnd, from);
        const auto plainAt = m_text.find(plainEnd, from);
        const bool arrow = arrowAt != std::string_view::npos && arrowAt <= plainAt;
        const auto at = arrow ? arrowAt : plainAt;
        if (at == std::string_view::npos)
            return std::nullopt;
        std::string label = labelText(m_text.substr(from, at - from));
        std::size_t end = at + (arrow ? arrowEnd : plainEnd).size();
        while (end < m_text.size() && m_text[end] == arrowEnd.front())
            ++end;
        if (end < m_text.size() && m_text[end] == '>')
            ++end;
        m_at = end;
        return LinkToken{line, arrow, std::move(label)};
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

class Builder {
public:
    explicit Builder(Flowchart& chart) : m_chart(chart) {}

    std::size_t add(const NodeRef& ref)
    {
        const auto [found, added] = m_index.try_emplace(ref.id, m_chart.nodes.size());
        if (added)
            m_chart.nodes.push_back({ref.id, ref.id, Shape::box});
        Node& node = m_chart.nodes[found->second];
        if (ref.label) {
            node.label = *ref.label;
            node.shape = ref.shape;
        }
        return found->second;
    }

    // One statement: groups joined by links, every box of a group linked to every box of the next.
    bool read(std::string_view text)
    {
        StatementReader reader(text);
        auto group = reader.group();
        if (!group)
            return false;
        std::vector<std::size_t> previous = added(*group);
        while (!reader.atEnd()) {
            auto token = reader.link();
            if (!token)
                return false;
            auto next = reader.group();
            if (!next)
                return false;
            std::vector<std::size_t> current = added(*next);
            for (std::size_t from : previous)
                for (std::size_t to : current)
                    m_chart.edges.push_back({from, to, token->label, token->line, token->arrow});
            previous = std::move(current);
        }
        return true;
    }

private:
    std::vector<std::size_t> added(const std::vector<NodeRef>& group)
    {
        std::vector<std::size_t> positions;
        for (const NodeRef& ref : group)
            positions.push_back(add(ref));
        return positions;
    }

    Flowchart& m_chart;
    std::map<std::string, std::size_t, std::less<>> m_index;
};

bool passedOver(std::string_view statement)
{
    static constexpr std::array words{std::string_view("subgraph"), std::string_view("end"), std::string_view("classDef"),
        std::string_view("class"), std::string_view("style"), std::string_view("linkStyle"), std::string_view("click"),
        std::string_view("direction"), std::string_view("accTitle"), std::string_view("accDescr")};
    return std::ranges::find(words, firstWord(statement)) != words.end();
}

std::optional<Direction> header(std::string_view statement)
{
    const std::string_view word = firstWord(statement);
    const std::string_view rest = trimmed(statement.substr(word.size()));
    if (rest.empty())
        return Direction::down;
    return directionNamed(rest);
}

} // namespace diagramsource

std::variant<Flowchart, Unreadable> parse(std::string_view source)
{
    using namespace diagramsource;
    const std::vector<Statement> lines = statements(source);
    if (lines.empty())
        return Unreadable{"The diagram is empty."};
    const std::string_view kind = firstWord(lines.front().text);
    if (kind != "flowchart" && kind != "graph")
        return Unreadable{"Only flowcharts are drawn in the app; this diagram starts with \"" + std::string(kind) + "\"."};
    const auto direction = header(lines.front().text);
    if (!direction)
        return Unreadable{"The flowchart's direction \"" + std::string(trimmed(lines.front().text.substr(kind.size())))
            + "\" is none of TD, TB, BT, LR and RL."};
    Flowchart chart;
    chart.direction = *direction;
    Builder builder(chart);
    for (auto line = lines.begin() + 1; line != lines.end(); ++line) {
        if (passedOver(line->text))
            continue;
        if (!builder.read(line->text))
            return Unreadable{"Line " + std::to_string(line->line) + " could not be read as part of a flowchart."};
        if (chart.nodes.size() > mostNodes || chart.edges.size() > mostEdges)
            return Unreadable{"The diagram has more than " + std::to_string(mostNodes) + " boxes or " + std::to_string(mostEdges)
                + " links, more than the app draws."};
    }
    return chart;
}

} // namespace DiagramSource
