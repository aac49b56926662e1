#pragma once

// The review screen's rules that need no widget: which file opens first and which one shows, the
// commit picker's positions and texts, the tree width bounds and the demo steps' arguments.

#include <TarvoZezuzoz/Models/Diff/DiffTree.h>

#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Wire/ReviewThreads.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DiffScreen {

inline constexpr double treeWidthDefault = 280;
inline constexpr double treeWidthMinimum = 180;
inline constexpr double treeWidthMaximum = 560;
inline constexpr std::string_view treeWidthKey = "diffTreeWidth";

// The path the screen opens on: the first file in the given order with hunks of its own, else the
// first file, else the empty path.
std::string initialSelected(const std::vector<DiffFile>& files);
// The file on show: the one at `selected`; else, in tree order, the first with hunks of its own;
// else the first in tree order; none for no files.
std::optional<DiffFile> current(const std::vector<DiffFile>& files, const std::string& selected);

// The position of the picked commit in `commits`; none for all changes or an unknown hash.
std::optional<std::size_t> commitIndex(const std::vector<DiffCommit>& commits, const std::optional<std::string>& commit);
// The commit a step of `delta` leads to from `commit`, through all changes (none) and then every
// commit in order, held at either end.
std::optional<std::string> stepTarget(const std::vector<DiffCommit>& commits, const std::optional<std::string>& commit,
                                      int delta);
// Only a known commit is reviewed on its own: an unknown hash is all changes.
bool isReadOnly(const std::vector<DiffCommit>& commits, const std::optional<std::string>& commit);

// "1 file", "3 files", "0 files".
std::string fileCountText(std::size_t count);
// How many files there are and their summed line counts.
struct FileTotals {
    std::size_t files = 0;
    std::int64_t added = 0;
    std::int64_t removed = 0;
};
FileTotals totals(const std::vector<DiffFile>& files);
// "+12" and "−3" (a minus sign) for the line totals of these files.
std::string addedText(const std::vector<DiffFile>& files);
std::string removedText(const std::vector<DiffFile>& files);
std::string addedText(std::int64_t added);
std::string removedText(std::int64_t removed);
// The picker's counter: "3 commits", "1 commit", or the picked position as "2/5".
std::string commitCounterText(const std::vector<DiffCommit>& commits, const std::optional<std::string>& commit);
// A menu row: "2. Fix the parser   a1b2c3d   +12 −3".
std::string commitRowTitle(std::size_t position, const DiffCommit& commit);
// The threads chip's help: "Hide the pull request's review threads (3 open)".
std::string threadsHelpText(bool shown, const std::vector<Wire::ReviewThread>& threads);
// The tree width kept within its bounds.
double clampedTreeWidth(double width);
// A stored width text read back; the default for a missing or unreadable one.
double storedTreeWidth(const std::optional<std::string>& stored);

// The words of one demo step: its verb and the rest joined back with ":".
struct DemoStep {
    std::string verb;
    std::string rest;
    std::vector<std::string> parts;
};
std::optional<DemoStep> demoStep(const std::vector<std::string>& parts);
// The rows a demo "select" picks in a file of `rowCount` rows: the anchor and head, clamped; none
// when the file has no rows or the anchor is no number.
struct DemoRows {
    std::size_t anchor = 0;
    std::size_t head = 0;
};
std::optional<DemoRows> demoRows(const std::vector<std::string>& parts, std::size_t rowCount);
// The commit a demo "commit n" step picks: the n-th (from 1), or none for all changes.
std::optional<std::string> demoCommit(const std::vector<DiffCommit>& commits, std::string_view number);

} // namespace DiffScreen

namespace DiffScreen {

// A past moment in words, as a person says it: "now", "25 minutes ago", "1 hour ago", "yesterday",
// "3 days ago", "last week", "2 months ago"; a moment ahead reads "in 5 minutes".
std::string relativeDate(std::chrono::system_clock::time_point at, std::chrono::system_clock::time_point now);
// "Tarvo-2 committed 25 minutes ago".
std::string bylineText(const DiffCommit& commit, std::chrono::system_clock::time_point now);

} // namespace DiffScreen
