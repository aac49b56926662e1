#pragma once

// The rows of an AI draft's transcript box and where the box scrolls: a placeholder while there are
// no lines, one row per line numbered from the draft's first line number, and an end marker while
// the draft still runs.

#include <TarvoKit/Wire/Planning.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DraftTranscriptRow {
    enum class Kind { placeholder, line, tool, end };

    Kind kind = Kind::line;
    std::string text;
    // The line's number in the whole transcript, its identity for scrolling; none for the
    // placeholder and the end marker.
    std::optional<std::uint64_t> number;

    friend bool operator==(const DraftTranscriptRow&, const DraftTranscriptRow&) = default;
};

namespace DraftTranscript {

inline constexpr const char* placeholderText = "Nothing yet\u2026";
inline constexpr const char* endText = "\u2026";

// Line numbers stop at the largest 64-bit value rather than wrap around to zero.
std::uint64_t lineNumber(std::uint64_t from, std::size_t position);

std::vector<DraftTranscriptRow> rows(const std::vector<Wire::DraftLine>& lines, std::uint64_t from, bool running);

// The row the box shows at its bottom when it first appears: the end marker while running, else the
// last line; none when there is no line to aim at.
std::optional<std::size_t> firstScrollRow(const std::vector<DraftTranscriptRow>& rows, bool running);

// The row brought to the bottom when the lines change: the end marker while running; otherwise the
// view stays where the person left it.
std::optional<std::size_t> followRow(const std::vector<DraftTranscriptRow>& rows, bool running);

} // namespace DraftTranscript
