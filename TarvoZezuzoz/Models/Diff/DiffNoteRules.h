#pragma once

// The rules under the diff review's line comments, thread cards and review bar, all pure: which
// rows a selection covers in one file, the note a comment on them becomes, the texts and fold of
// a review thread's card, and the texts and layout of the bar that holds the unsent review.

#include <TarvoZezuzoz/Models/Diff/LineSelection.h>

#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Wire/ReviewThreads.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace DiffNotes {

// Compared after lower-casing; the empty string stands for a path without an extension.
inline const std::set<std::string, std::less<>> proseExtensions{"md", "markdown", "mdx", "txt", "rst", "adoc", ""};

// The part of the last path component after its last dot; empty without a dot.
std::string extension(std::string_view path);
// Whether the file reads as prose (drawn without syntax colouring).
bool isProse(std::string_view path);

// The rows a comment started from a row's "+" covers: the current selection when it is on the same
// file and holds the row (a drag selection is commented on whole), otherwise that row alone.
LineSelection commentSelection(const std::optional<LineSelection>& current, const std::string& path, std::int64_t row);

// The selected rows of a file, held to its rows; the selection's path is not compared here.
std::vector<DiffLine> selectedRows(const std::optional<LineSelection>& selection, const std::vector<DiffLine>& rows);

// The note a comment with this text on the selected rows becomes: the text trimmed, the span and
// the snippet of exactly those rows. None for blank text, no selected rows, or rows without numbers.
std::optional<Wire::ReviewNote> commentNote(const std::string& path, const std::vector<DiffLine>& rows,
                                            const std::optional<LineSelection>& selection, std::string_view text);

// What the composer's title names: the anchor of the lines, or the bare path when they carry no
// line number.
std::string anchorLabel(const std::string& path, const std::vector<DiffLine>& rows, const std::optional<LineSelection>& selection);

// Text typed for a comment, trimmed of white space and line breaks at both ends.
std::string trimmedComment(std::string_view text);

// Review threads ---------------------------------------------------------------------------------

// Open threads start expanded; resolved or outdated ones folded.
bool expandedByDefault(const Wire::ReviewThread& thread);
// `toggled`: the person flipped the fold away from the default.
bool isExpanded(const Wire::ReviewThread& thread, bool toggled);
// Resolved and folded threads fade back.
double cardOpacity(const Wire::ReviewThread& thread, bool expanded);
// "L42", "L40–42" or "L42 (old)"; none for a thread on no line.
std::optional<std::string> lineLabel(const Wire::ReviewThread& thread);
// "1 comment", otherwise "N comments".
std::string commentCount(std::size_t count);
// The first comment as "author: body" on one line; none without comments.
std::optional<std::string> preview(const Wire::ReviewThread& thread);
// A comment's time as a named relative phrase ("yesterday", "3 hours ago"); none for 0, no time.
std::optional<std::string> relativeTime(std::uint64_t atMilliseconds, std::chrono::system_clock::time_point now);

// Review bar --------------------------------------------------------------------------------------

enum class BarLayout { commitNotice, draftControls, hint };

BarLayout barLayout(bool commitPicked, std::size_t noteCount);
// "3 pending".
std::string pendingText(std::size_t noteCount);
// "in 1 file", "in 2 files".
std::string filesText(std::size_t fileCount);
// "Summary for Ada (optional)", or "the agent" when none is assigned.
std::string summaryPlaceholder(const std::optional<std::string>& agentName);
// The tooltip of "Submit review".
std::string submitHelp(bool steerable, const std::string& taskID, const std::optional<std::string>& agentName);
// The read-only notice while one commit is shown.
std::string commitNotice(const std::string& shortSHA, std::size_t noteCount);

inline constexpr std::string_view hintText =
    "Click a line number to comment on it; shift-click or drag for a range. Comments wait here until you submit the review.";

} // namespace DiffNotes
