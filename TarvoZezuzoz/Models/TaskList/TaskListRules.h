#pragma once

// How a task list lays out the tasks it is given: one group per task state that has tasks, in the
// states' fixed order, each group's tasks in the order given; folded groups keep their header and
// lose their rows, on screen and for the keyboard alike. Also which form a row takes at a width and
// which marks and badges it carries.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/TaskState.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace TaskListRules {

// The room left for the list below this width, strictly, makes the rows compact.
inline constexpr double compactBelow = 860;
// The docked task panel takes this much, only from windows at least `panelDockedFrom` wide.
inline constexpr double panelWidth = 380;
inline constexpr double panelDockedFrom = 1180;

// The room left is the window less the sidebar and, when the panel shows docked, the panel.
bool isCompact(double windowWidth, double sidebarSpace, bool panelVisible);

struct Group {
    TaskState state = TaskState::drafting;
    // Positions in the given list, in its order.
    std::vector<std::size_t> members;

    friend bool operator==(const Group&, const Group&) = default;
};

// One group per state that has tasks, in the states' order; `states` holds each given task's state.
std::vector<Group> groups(const std::vector<TaskState>& states);

// One line of the list as it is drawn: a group's header, or one task's row.
struct Entry {
    enum class Kind { header, row };
    Kind kind = Kind::header;
    TaskState state = TaskState::drafting;
    // A header: the number of tasks in the group, folded or not. A row: its position in the given list.
    std::size_t value = 0;

    static Entry header(TaskState state, std::size_t count) { return {Kind::header, state, count}; }
    static Entry row(TaskState state, std::size_t position) { return {Kind::row, state, position}; }

    friend bool operator==(const Entry&, const Entry&) = default;
};

// Headers and rows top to bottom; a folded group shows its header only.
std::vector<Entry> entries(const std::vector<Group>& groups, const std::set<TaskState>& folded);

// A header click: a folded group opens, an open one folds.
std::set<TaskState> toggled(std::set<TaskState> folded, TaskState state);

// The ids the keyboard walks, top to bottom as drawn, none from a folded group.
std::vector<std::string> keyboardOrder(const std::vector<std::string>& ids, const std::vector<TaskState>& states,
                                       const std::set<TaskState>& folded);

// The badges a row shows before its effort.
struct Badges {
    enum class Waiting { none, hand, you };
    // A raised hand outranks the person being needed.
    Waiting waiting = Waiting::none;
    // Shown only for a start still ahead, strictly later than now.
    std::optional<ZezuzozTask::TimePoint> startsAt;

    friend bool operator==(const Badges&, const Badges&) = default;
};
Badges badges(const ZezuzozTask& task, ZezuzozTask::TimePoint now);

// "You" for the person at the keyboard, matched by login, never by a name another member may share;
// else the owner's first name.
std::string ownerLabel(const Agent& owner, const Agent& me);

// The widths of a row's columns in its two forms, in device-independent pixels.
struct Columns {
    int effortCap = 160;
    bool goal = true;
    int progress = 240;
    int people = 150;
    // The owner's label and the first viewer beside the avatars.
    bool peopleDetails = true;

    friend bool operator==(const Columns&, const Columns&) = default;
};
Columns columns(bool compact, bool showGoal);

// The progress column's width: its own, widened into the row's spare room (what the leading columns
// at their natural widths and the gap leave) as far as its content needs, so that its text is cut
// only when the row truly has no room for it. The title keeps priority: spare room is what is left
// after it.
int progressWidth(int column, int content, int spare);

// A row is marked selected only while the task panel is switched on.
bool isSelected(bool showInspector, const std::string& selectedTask, const std::string& id);

} // namespace TaskListRules
