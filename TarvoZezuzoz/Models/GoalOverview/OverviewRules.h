#pragma once

// The rules of the goal overview's blocks, rows and cards that a test reaches without a window:
// whether the work area stands in one column or two, what a row's second line and step counter
// read, which drops a lane or a row takes, and how a needs-you card looks for its reason.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/GoalOverview/GoalOverviewSections.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewGrouping.h>
#include <TarvoZezuzoz/Models/Memory/MemoryFilter.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Memories.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OverviewRules {

// Below this many points for the page, up next stands above in motion.
inline constexpr double twoColumnWidth = 820;
// What the task panel takes from a wide window.
inline constexpr double taskPanelWidth = 380;

// The up-next and in-motion blocks stand side by side.
bool sideBySide(double windowWidth, double sidebarSpace, bool taskPanelVisible);

// "Next: Plan", "Next: Review · <detail>" for a queued task; none for any other.
std::optional<std::string> nextLine(const ZezuzozTask& task);
// "Step 3 of 5"; none without step counts or when the status line already names a step.
std::optional<std::string> stepCounter(const ZezuzozTask& task);

// Where a task dropped on a row goes.
enum class Drop { draftAhead, queueAhead };

// Whether a task may be queued from this goal's overview: a task of the goal that is not merged,
// cancelled or closed. An id of no task, of another goal or of a finished task is refused.
bool takesOnQueue(const std::vector<ZezuzozTask>& tasks, std::string_view goalID, std::string_view id);
// Whether the Drafts lane takes the id: one of the drafts it shows, given by id.
bool takesOnDrafts(const std::vector<std::string>& drafts, std::string_view id);
// Whether a row of `row` takes the id for `drop`: a queue row takes what the queue lane takes, a
// draft row only a draft of the same goal that is not queued. A drop of a row on itself is taken
// and changes nothing.
bool takesOnRow(const std::vector<ZezuzozTask>& tasks, const ZezuzozTask& row, Drop drop, std::string_view id);

// The tasks the keyboard cursor steps through, in the order the page shows them: the needs-you cards,
// the queue, planning and drafts lanes, in motion and recently landed, each while its block is
// unfolded. A task shown twice is stepped on once, where it first shows.
std::vector<std::string> keyboardOrder(const OverviewGrouping& grouping, const OverviewCollapse& folds);

// How a needs-you card shows its reason.
struct CardLook {
    std::string_view icon;
    ColorPair accent;
    std::string_view button;

    friend bool operator==(const CardLook&, const CardLook&) = default;
};
CardLook cardLook(const GoalOverviewSections::Waiting& waiting);
// The colour of a raised hand by its reason.
ColorPair handColor(HandRaise::Reason reason);

// The goal's repositories: its list, else its one repository, else none.
std::vector<std::string> goalRepos(const Wire::Goal& goal);
// The memories the Memory header counts: active ones scoped to the goal or to one of its
// repositories. Without a factory goal nothing belongs, goal-scoped memories without a key included.
std::size_t goalMemoryCount(const Wire::Goal* goal, const std::vector<Wire::Memory>& memories);
// The filter the Memory section's list starts on: active memories of every kind, of the goal's
// repositories when some count and none of any status is scoped to the goal itself, else of the goal.
MemoryFilter startingMemoryFilter(const Wire::Goal* goal, const std::vector<Wire::Memory>& memories);

} // namespace OverviewRules
