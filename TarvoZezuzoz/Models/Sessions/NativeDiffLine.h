#pragma once

// One line of a tool call's unified diff as the chat view colours it. File headers and empty lines
// are left out; every other line keeps its leading marker in its text.

#include <string>
#include <string_view>
#include <vector>

struct NativeDiffLine {
    enum class Kind { added, removed, hunk, context };

    Kind kind = Kind::context;
    std::string text;

    // The diff's lines in order, header and empty lines skipped.
    static std::vector<NativeDiffLine> parse(std::string_view diff);
    // How many of the lines are of that kind.
    static std::size_t count(const std::vector<NativeDiffLine>& lines, Kind kind);

    friend bool operator==(const NativeDiffLine&, const NativeDiffLine&) = default;
};
