#pragma once

// The rules under the diff review screen, all pure: a file's hunks as one list of rows (the row
// index is the coordinate of the whole screen), runs of rows cut after rows that carry cards,
// selections as commentable line ranges and quoted code, where review threads and notes sit, and
// the text forms of a comment's location and of a comment that quotes code.

#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Wire/ReviewThreads.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace DiffReview {

// Half-open: rows `lower` up to, not including, `upper`.
struct RowRange {
    std::int64_t lower = 0;
    std::int64_t upper = 0;

    friend bool operator==(const RowRange&, const RowRange&) = default;
};

struct Span {
    std::int64_t start = 0;
    std::int64_t end = 0;
    Wire::DiffSide side = Wire::DiffSide::new_;

    friend bool operator==(const Span&, const Span&) = default;
};

struct Placement {
    std::map<std::size_t, std::vector<Wire::ReviewThread>> rows;
    // Threads on no line, or on a line the rows do not show.
    std::vector<Wire::ReviewThread> elsewhere;
};

struct Anchor {
    std::string path;
    // From the letter L on: "L12" or "L20–21".
    std::string lines;

    friend bool operator==(const Anchor&, const Anchor&) = default;
};

struct SnippetComment {
    std::string snippet;
    std::string body;

    friend bool operator==(const SnippetComment&, const SnippetComment&) = default;
};

// Every line of every hunk, in order; hunk headers are not rows.
std::vector<DiffLine> rows(const std::vector<DiffHunk>& hunks);

// Cuts the range into consecutive runs: a run ends after each break row and once it holds `limit`
// rows. With a limit of 0 or less every run is one row. Breaks outside the range do nothing.
std::vector<RowRange> runs(RowRange range, const std::set<std::int64_t>& breaks, std::int64_t limit);

// The new-side range of the lines that are not removed; failing that, the old-side range; none when
// no line carries a number.
std::optional<Span> span(const std::vector<DiffLine>& lines);

// The lines with their markers (" ", "+", "-"), joined by line feeds, no trailing line feed.
std::string snippet(const std::vector<DiffLine>& lines);

// The first row that shows `line` on `side`: an old-side line is never an added row, a new-side line
// never a removed row.
std::optional<std::size_t> row(Wire::DiffSide side, std::int64_t line, const std::vector<DiffLine>& rows);

// Where a draft note's card goes: the row of its last line on its side, or the file's last row when
// no row shows that line (the diff moved on); none when the file has no rows.
std::optional<std::size_t> noteRow(const Wire::ReviewNote& note, const std::vector<DiffLine>& rows);

// Each thread at the row of its last line; threads keep their order within a row and elsewhere.
Placement place(const std::vector<Wire::ReviewThread>& threads, const std::vector<DiffLine>& rows);

// "path:L12", or "path:L12–14" for a range of several lines.
std::string anchor(const Wire::ReviewNote& note);

// The path and lines of an anchor, split at its last ":L"; none when the part after it is not
// numbers joined by en dashes starting with a number.
std::optional<Anchor> parseAnchor(std::string_view text);

// A comment that quotes code: a fence line with "diff", the snippet, the closing fence, the body.
// The fence is longer than any run of backticks in the snippet, so no quoted line can close it.
std::string snippetComment(std::string_view snippet, std::string_view body);

// The quoted snippet (untrimmed) and the trimmed body of a comment that begins with a fence of three
// or more backticks closed by a line of exactly that fence; none otherwise.
std::optional<SnippetComment> splitSnippet(std::string_view text);

} // namespace DiffReview
