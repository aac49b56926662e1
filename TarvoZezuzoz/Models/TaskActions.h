#pragma once

// Everything a person can do to one task from its action bar, its actions menu or the command
// palette, and which of those a task offers, in which groups and order.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

struct ZezuzozTask;

enum class TaskAction {
    moveToTop, moveToBottom, schedule, startNow, runNow, queue, approvePlan, merge, sendToPlanning, planAgain,
    approveAndBuild, sendToBacklog, retry, cancel, takeOver, assign, moveToGoal, rename, toggleShareable,
    openPullRequest, copyBranch, copyID, copyLink
};

inline constexpr std::size_t taskActionCount = 23;

const std::array<TaskAction, taskActionCount>& allTaskActions();
std::string_view rawValue(TaskAction action);
// The text shown in menus and the palette.
std::string_view title(TaskAction action);
// The name of the symbol drawn beside the title.
std::string_view icon(TaskAction action);
// None unless the text is one of the raw values, exactly as written.
std::optional<TaskAction> taskActionFromRaw(std::string_view raw);

namespace TaskActions {

// Facts about the task and the person at the keyboard that the actions depend on.
struct Context {
    // The signed-in member owns the task, matched by login (isSameMember): a person without a login
    // owns nothing.
    bool isOwner = false;
    // The signed-in person has a GitHub login.
    bool hasHandle = false;
    bool canReassign = false;
    bool hasBranch = false;
    // There is another goal the task could move to.
    bool canMove = false;
    bool approvedByMe = false;
    // Proofs, checks, reviews and the automated review are all ready.
    bool mergeReady = false;
    bool isMerging = false;
    // The place showing the actions has a scheduling or an assignment popover to open.
    bool canSchedule = false;
    bool canAssign = false;
};

using Group = std::vector<TaskAction>;

// Every action the task offers, in groups; no group is empty.
std::vector<Group> available(const ZezuzozTask& task, const Context& context);
// The groups of the task's actions menu: the primary buttons and the link copy are left out.
std::vector<Group> menu(const ZezuzozTask& task, const Context& context);
// The palette's flat list: approving and merging first.
std::vector<TaskAction> palette(const ZezuzozTask& task, const Context& context);

} // namespace TaskActions
