#include <TarvoZezuzoz/Models/Compose/DraftTranscript.h>

#include <limits>

namespace DraftTranscript {

std::uint64_t lineNumber(std::uint64_t from, std::size_t position)
{
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    return position > largest - from ? largest : from + position;
}

std::vector<DraftTranscriptRow> rows(const std::vector<Wire::DraftLine>& lines, std::uint64_t from, bool running)
{
    std::vector<DraftTranscriptRow> result;
    if (lines.empty())
        result.push_back({DraftTranscriptRow::Kind::placeholder, placeholderText, std::nullopt});
    for (std::size_t position = 0; position < lines.size(); ++position) {
        const Wire::DraftLine& line = lines[position];
        const auto kind = line.kind == Wire::DraftLineKind::tool ? DraftTranscriptRow::Kind::tool : DraftTranscriptRow::Kind::line;
        result.push_back({kind, line.text, lineNumber(from, position)});
    }
    if (running)
        result.push_back({DraftTranscriptRow::Kind::end, endText, std::nullopt});
    return result;
}

std::optional<std::size_t> firstScrollRow(const std::vector<DraftTranscriptRow>& rows, bool running)
{
    if (running)
        return followRow(rows, running);
    for (std::size_t index = rows.size(); index > 0; --index)
        if (rows[index - 1].number)
            return index - 1;
    return std::nullopt;
}

std::optional<std::size_t> followRow(const std::vector<DraftTranscriptRow>& rows, bool running)
{
    if (!running || rows.empty() || rows.back().kind != DraftTranscriptRow::Kind::end)
        return std::nullopt;
    return rows.size() - 1;
}

} // namespace DraftTranscript
