#include <TarvoZezuzoz/Models/Sessions/NativeDiffLine.h>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr std::array<std::string_view, 4> headerStarts{"+++", "---", "diff ", "index "};

std::optional<NativeDiffLine::Kind> kindOf(std::string_view line)
{
    using Kind = NativeDiffLine::Kind;
    if (std::any_of(headerStarts.begin(), headerStarts.end(), [line](std::string_view start) { return line.starts_with(start); }))
        return std::nullopt;
    if (line.starts_with("@@"))
        return Kind::hunk;
    if (line.starts_with('+'))
        return Kind::added;
    if (line.starts_with('-'))
        return Kind::removed;
    if (!line.empty())
        return Kind::context;
    return std::nullopt;
}

} // namespace

std::vector<NativeDiffLine> NativeDiffLine::parse(std::string_view diff)
{
    std::vector<NativeDiffLine> lines;
    std::size_t start = 0;
    while (start <= diff.size()) {
        const std::size_t end = std::min(diff.find('\n', start), diff.size());
        const std::string_view piece = diff.substr(start, end - start);
        if (const std::optional<Kind> kind = kindOf(piece))
            lines.push_back(NativeDiffLine{*kind, std::string(piece)});
        start = end + 1;
    }
    return lines;
}

std::size_t NativeDiffLine::count(const std::vector<NativeDiffLine>& lines, Kind kind)
{
    return std::size_t(std::count_if(lines.begin(), lines.end(), [kind](const NativeDiffLine& line) { return line.kind == kind; }));
}
