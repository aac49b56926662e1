#pragma once

// The texts of the banners that tell of sessions cut off from their machine: a stranded row of the
// local machines model (what is safe, what is at risk, what happens next), the machines screen's
// banner per offline machine, the task page's banner for a locally stranded task, and the one for a
// live task whose worker's machine went offline, was paused or was removed.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/TaskState.h>

#include <optional>
#include <string>
#include <string_view>

namespace StrandedBannerRules {

inline constexpr std::string_view footnote =
    "Agents push a checkpoint after every plan step. Team sessions move to another machine after 10 minutes; personal ones "
    "wait for their owner.";
// How long a shareable session waits for its machine when its record does not say.
inline constexpr std::string_view defaultAutoResume = "10m";

// "<unpushed> not pushed"; none when nothing is at risk.
std::optional<std::string> unpushedLabel(const Stranded& stranded);

// What happens to the stranded task by itself. `ownerFirstName` is read only for a machine that is
// not the viewer's own.
struct OutlookFacts {
    bool shareable = false;
    std::optional<std::string> autoResumeIn;
    std::string machineID;
    bool ownMachine = false;
    std::string ownerFirstName;
};
std::string outlook(const OutlookFacts& facts);

// A personal session can move only from the viewer's own machine; team and lent ones always can.
bool offersResumeElsewhere(Session::Kind kind, bool ownMachine);

// "just now", "<since> ago", or empty for a machine that is not offline.
std::string offlineFor(const Machine::Status& status);
// The muted rest of an offline machine's heading: " 7m ago with 2 sessions on it". A machine that is
// no longer offline has no time to tell, and its heading goes straight to the sessions.
std::string offlineDetail(const Machine::Status& status, std::size_t strandedCount);
std::string offlineTitle(std::string_view machineID);

// The task page's banner for a locally stranded task.
std::string taskBannerTitle(std::string_view machineID);
std::string taskBannerLastSeen(const std::optional<Stranded>& stranded);

// The live task's banner.
// "review", "plan" or "build".
std::string_view stageWord(TaskState state);
bool showsPauseIcon(std::string_view why);
std::string liveTitle(std::string_view name, std::string_view why, TaskState state);
// From the short age of the last time the factory heard from the machine ("now", "5m"); none
// without one.
std::optional<std::string> liveLastSeen(const std::optional<std::string>& age);
// What is safe on the remote, or what starts again elsewhere when nothing was pushed.
struct PushLine {
    std::string text;
    bool safe = false;
    friend bool operator==(const PushLine&, const PushLine&) = default;
};
PushLine livePushLine(const std::optional<std::string>& pushed, TaskState state);
std::string liveWaitLine(std::string_view name);

} // namespace StrandedBannerRules
