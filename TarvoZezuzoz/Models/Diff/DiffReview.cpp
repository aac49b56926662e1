#include <TarvoZezuzoz/Models/Diff/DiffReview.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <QChar>
#include <QString>

#include <algorithm>

namespace DiffReview {
namespace {

constexpr std::string_view lineMark = ":L";
constexpr std::string_view enDash = "–";
constexpr std::size_t shortestFence = 3;

bool isOld(Wire::DiffSide side)
{
    return side == Wire::DiffSide::old;
}

char marker(DiffLine::Kind kind)
{
    switch (kind) {
    case DiffLine::Kind::added: return '+';
    case DiffLine::Kind::removed: return '-';
    case DiffLine::Kind::context: break;
    }
    return ' ';
}

std::optional<Span> rangeOf(const std::vector<std::int64_t>& numbers, Wire::DiffSide side)
{
    if (numbers.empty())
        return std::nullopt;
    const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
    return Span{*low, *high, side};
}

bool shows(const DiffLine& line, Wire::DiffSide side, std::int64_t number)
{
    if (isOld(side))
        return line.kind != DiffLine::Kind::added && line.old == number;
    return line.kind != DiffLine::Kind::removed && line.new_ == number;
}

// Each code point of the tail is numeric in the Unicode sense or the en dash, and the first is numeric.
bool isLineTail(std::string_view tail)
{
    const QString text = QString::fromUtf8(tail.data(), qsizetype(tail.size()));
    if (text.isEmpty() || text.toUtf8().toStdString() != tail)
        return false;
    bool first = true;
    for (const char32_t point : text.toUcs4()) {
        const bool numeric = QChar::isNumber(point);
        if (first && !numeric)
            return false;
        if (!numeric && point != U'\u2013')
            return false;
        first = false;
    }
    return true;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t feed = text.find('\n', from);
        if (feed == std::string_view::npos) {
            lines.push_back(text.substr(from));
            return lines;
        }
        lines.push_back(text.substr(from, feed - from));
        from = feed + 1;
    }
}

std::string joinLines(std::vector<std::string_view>::const_iterator begin, std::vector<std::string_view>::const_iterator end)
{
    std::string joined;
    for (auto it = begin; it != end; ++it) {
        if (it != begin)
            joined += '\n';
        joined += *it;
    }
    return joined;
}

std::size_t longestBacktickRun(std::string_view text)
{
    std::size_t longest = 0;
    std::size_t current = 0;
    for (const char each : text) {
        current = each == '`' ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    return longest;
}

} // namespace

std::vector<DiffLine> rows(const std::vector<DiffHunk>& hunks)
{
    std::vector<DiffLine> all;
    for (const auto& hunk : hunks)
        all.insert(all.end(), hunk.lines().begin(), hunk.lines().end());
    return all;
}

std::vector<RowRange> runs(RowRange range, const std::set<std::int64_t>& breaks, std::int64_t limit)
{
    std::vector<RowRange> cut;
    std::int64_t start = range.lower;
    for (std::int64_t row = range.lower; row < range.upper; ++row) {
        if (breaks.contains(row) || row + 1 - start >= limit) {
            cut.push_back({start, row + 1});
            start = row + 1;
        }
    }
    if (start < range.upper)
        cut.push_back({start, range.upper});
    return cut;
}

std::optional<Span> span(const std::vector<DiffLine>& lines)
{
    std::vector<std::int64_t> newNumbers;
    std::vector<std::int64_t> oldNumbers;
    for (const auto& line : lines) {
        if (line.kind != DiffLine::Kind::removed && line.new_)
            newNumbers.push_back(*line.new_);
        if (line.old)
            oldNumbers.push_back(*line.old);
    }
    if (auto onNew = rangeOf(newNumbers, Wire::DiffSide::new_))
        return onNew;
    return rangeOf(oldNumbers, Wire::DiffSide::old);
}

std::string snippet(const std::vector<DiffLine>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += marker(lines[i].kind);
        text += lines[i].text;
    }
    return text;
}

std::optional<std::size_t> row(Wire::DiffSide side, std::int64_t line, const std::vector<DiffLine>& rows)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const DiffLine& each) { return shows(each, side, line); });
    if (found == rows.end())
        return std::nullopt;
    return std::size_t(found - rows.begin());
}

std::optional<std::size_t> noteRow(const Wire::ReviewNote& note, const std::vector<DiffLine>& rows)
{
    if (rows.empty())
        return std::nullopt;
    return row(note.side, note.end, rows).value_or(rows.size() - 1);
}

Placement place(const std::vector<Wire::ReviewThread>& threads, const std::vector<DiffLine>& rows)
{
    Placement placement;
    for (const auto& thread : threads) {
        const auto at = thread.line ? row(thread.side, *thread.line, rows) : std::nullopt;
        if (at)
            placement.rows[*at].push_back(thread);
        else
            placement.elsewhere.push_back(thread);
    }
    return placement;
}

std::string anchor(const Wire::ReviewNote& note)
{
    std::string text = note.path + std::string(lineMark) + std::to_string(note.start);
    if (note.start < note.end)
        text += std::string(enDash) + std::to_string(note.end);
    return text;
}

std::optional<Anchor> parseAnchor(std::string_view text)
{
    const std::size_t mark = text.rfind(lineMark);
    if (mark == std::string_view::npos)
        return std::nullopt;
    const std::string_view tail = text.substr(mark + lineMark.size());
    if (!isLineTail(tail))
        return std::nullopt;
    return Anchor{std::string(text.substr(0, mark)), "L" + std::string(tail)};
}

std::string snippetComment(std::string_view snippet, std::string_view body)
{
    const std::string fence(std::max(shortestFence, longestBacktickRun(snippet) + 1), '`');
    return fence + "diff\n" + std::string(snippet) + "\n" + fence + "\n" + std::string(body);
}

std::optional<SnippetComment> splitSnippet(std::string_view text)
{
    const std::vector<std::string_view> lines = splitLines(text);
    const std::string_view opening = lines.front();
    const std::size_t fenceLength = std::min(opening.find_first_not_of('`'), opening.size());
    if (fenceLength < shortestFence || lines.size() < 2)
        return std::nullopt;
    const std::string_view fence = opening.substr(0, fenceLength);
    const auto closing = std::find(lines.begin() + 1, lines.end(), fence);
    if (closing == lines.end())
        return std::nullopt;
    return SnippetComment{joinLines(lines.begin() + 1, closing), Wire::trimWhitespace(joinLines(closing + 1, lines.end()))};
}

} // namespace DiffReview
