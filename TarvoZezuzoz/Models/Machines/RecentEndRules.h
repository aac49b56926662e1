#pragma once

// What the "Recently ended" section shows of each end: how many ends it lists, the row's
// explanation line, the last screen it opens to and which row is open. The title, symbol and
// colour of an end are the live session screen's own, so both say the same.

#include <TarvoKit/Wire/Sessions.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace RecentEndRules {

// The newest ends shown, in the client's order.
inline constexpr std::size_t shownEnds = 6;
// The lines of the last screen shown when a row opens.
inline constexpr std::size_t lastScreenLines = 12;

// Whether the end is the one the cleanup after its task's merge made: a kill that names nobody, of
// a session whose task has merged.
bool cleanupAfterMerge(const Wire::SessionEnd& end, bool taskMerged);
// The row's title: "Cleaned up after the merge" for that cleanup, else the live session screen's.
std::string title(const Wire::SessionEnd& end, const std::optional<std::string>& me, bool taskMerged);
// The end's detail when it has one; else "Killed from Tarvo." when someone ended it, whatever the
// cause; else a sentence of the cleanup after a merge, or the cause's own sentence.
std::string explanation(const Wire::SessionEnd& end, bool taskMerged);
// The last twelve lines of output, oldest first, one line feed between lines and none after.
std::string lastScreen(const std::vector<std::string>& lastOutput);
// The open row after a click on the row of `clicked`: that row closes when it is open, else it
// opens and any other closes.
std::optional<std::string> toggled(const std::optional<std::string>& expanded, const std::string& clicked);

} // namespace RecentEndRules
