#pragma once

// What the plan section shows and lets a person do: its header, which steps show change marks and
// which offer "Tweak", the requests pending under each step, and the request a tweak records.

#include <TarvoZezuzoz/Models/TaskCompanions.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>
#include <vector>

namespace PlanSectionRules {

// The person's choice when made, else whether the plan awaiting approval is a fresh revision.
bool changesShown(const ZezuzozTask& task, std::optional<bool> choice);
bool hasChanges(const ZezuzozTask& task);
// "Draft plan" while planning, "Progress" while building, "Plan" otherwise.
std::string title(TaskState state);
// "<done> of <n> steps" while building; none otherwise.
std::optional<std::string> progress(const ZezuzozTask& task);
// "v<n>" from plan version 2 on.
std::optional<std::string> versionBadge(const ZezuzozTask& task);
// "Hide changes" while shown, else "Show changes from v<version - 1>"; none without changes.
std::optional<std::string> toggle(const ZezuzozTask& task, bool shown);
// "Changed" or "New" for a step the current version changed, while changes show.
std::optional<std::string> changeTag(const PlanStep& step, bool shown);
// The old text of a changed step, struck through while changes show.
std::optional<std::string> oldText(const PlanStep& step, bool shown);
bool addedShown(const PlanStep& step, bool shown);

// "Step <n>", counted from 1: the anchor of a request about the step at `index`.
std::string stepAnchor(std::size_t index);
// A steerable task outside review, a step not done yet and about a file.
bool canTweak(const ZezuzozTask& task, const PlanStep& step);
// The requests anchored to the step that are not applied yet, in order.
std::vector<ChangeRequest> pendingRequests(const std::vector<ChangeRequest>& requests, std::size_t index);
// "<first name>: <text>" under the step.
std::string pendingLine(const ChangeRequest& request);

// "What should <agent> change about step <n>?"
std::string tweakPlaceholder(const ZezuzozTask& task, std::size_t index);
// "Send to <agent>".
std::string sendLabel(const ZezuzozTask& task);
// The queued request a tweak of the step at `index` records: none when the text is blank.
std::optional<ChangeRequest> tweakRequest(const ZezuzozTask& task, std::size_t index, const std::string& typed,
                                          const Agent& me);

} // namespace PlanSectionRules
