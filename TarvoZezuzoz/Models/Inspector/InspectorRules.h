#pragma once

// What the task inspector shows for a task: which blocks of its column appear, in which order, the
// texts of its summary rows, and when Escape closes it. The inspector's widgets only place what
// these rules decide.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace InspectorRules {

// The blocks of the inspector's scrolling column, top to bottom.
enum class Block {
    title,
    sinceLastViewed,
    stepper,
    timeCard,
    liveStrip,
    question,
    handCallout,
    approval,
    backlog,
    reviewActions,
    changesRequested,
    brief,
    summaries,
    discussion,
};

// The blocks shown for the task, given whether it has open change requests and comments to show.
std::vector<Block> blocks(const ZezuzozTask& task, bool hasOpenRequests, bool hasComments);

// Whether the composer starts in steering mode: the task has an agent that is at work on it.
bool startsSteering(const ZezuzozTask& task);

// The change requests not yet applied, in the order given.
std::vector<ChangeRequest> openRequests(const std::vector<ChangeRequest>& requests);
// "Oskar · Queued · Step 4": who asked, where the request stands, and what it is about.
std::string requestLine(const ChangeRequest& request);
// The task's own comments, then those posted here for it.
std::vector<Comment> comments(const ZezuzozTask& task, const std::map<std::string, std::vector<Comment>>& posted);

// The summary rows: a plan, done-when criteria, a review with at least one round, or a pull request.
bool hasSummaries(const ZezuzozTask& task);
// "Draft plan", "Progress" or "Plan".
std::string planTitle(TaskState state);
// "5 steps", or "2 of 5 steps" while building.
std::string planDetail(const ZezuzozTask& task);
// "3 checks", or "2 of 3 proven" once building has begun.
std::string doneWhenDetail(const ZezuzozTask& task);
// Whether the done-when row shows its proof meter: only once there is something to prove.
bool showsProofMeter(TaskState state);
// "round 2 of 3"; none while the review has no rounds.
std::optional<std::string> reviewDetail(const ZezuzozTask& task);

// Escape closes the panel only while nothing else wants it.
bool escapeCloses(bool composerFocused, bool lightboxOpen, bool paletteShown);

} // namespace InspectorRules

