#pragma once

// What a task's board card shows: which markers appear in its header, the texts of its rows and
// the colour rule of its border. The card paints what these say; tests read them without a window.

#include <TarvoZezuzoz/Models/RiskLevel.h>
#include <TarvoZezuzoz/Models/TaskState.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>
#include <string_view>

// What the card reads of the app's state when it is built, so that drawing reads nothing more.
struct TaskCardFacts {
    int unseenChanges = 0;
    std::optional<RiskLevel> risk;
    int queuedChanges = 0;
    bool merging = false;
    // The repository the task merges into, while merges into it are held.
    std::optional<std::string> heldRepo;

    friend bool operator==(const TaskCardFacts&, const TaskCardFacts&) = default;
};

namespace TaskCardRules {

// The badge that says who the task waits on; a raised hand outranks "Needs you".
enum class Attention { none, needsHand, needsYou };
Attention attention(const ZezuzozTask& task);

// Where the border takes its colour from: the first viewer, the hairline, or the task's state.
enum class Border { viewer, stroke, state };
Border border(const ZezuzozTask& task, bool selected);
// A selected card, or one that someone else looks at, has the heavier line.
double borderWidth(const ZezuzozTask& task, bool selected);

// "#3".
std::string queueNumber(int position);
// None when nothing is unseen.
std::optional<std::string> unseenHelp(int count);

// The last non-empty segment of the repository path; the whole value when there is none.
std::string repoLabel(std::string_view repo);

// Only a medium or high assessment shows on the card.
bool showsRisk(const std::optional<RiskLevel>& level);
// "Medium risk".
std::string riskHelp(RiskLevel level);

// The upper-cased priority, and the chip's colours: urgent, high, or the quiet default.
enum class PriorityTone { urgent, high, quiet };
std::string priorityLabel(std::string_view priority);
PriorityTone priorityTone(std::string_view priority);
// "P1: High"; "priority" stands in for a priority the table does not name.
std::string priorityHelp(std::string_view priority);

// The first non-empty segment before a "#": the task a finding was left on; the whole value when none.
std::string originReference(std::string_view origin);
struct OriginLine {
    std::string text;
    std::string help;

    friend bool operator==(const OriginLine&, const OriginLine&) = default;
};
OriginLine scoutedLine(std::string_view scoutedFrom);
OriginLine followUpLine(std::string_view followUpOf);

// The proof line shows while the task is built or reviewed and has criteria to prove.
bool showsProof(const ZezuzozTask& task);
bool allProven(const ZezuzozTask& task);
// "2/3 proven".
std::string proofText(const ZezuzozTask& task);

// None when no change request waits.
std::optional<std::string> queuedChangesText(int count);

// A start shows as a badge only while it lies ahead.
bool showsScheduleBadge(const std::optional<ZezuzozTask::TimePoint>& startAt, ZezuzozTask::TimePoint now);

// The queued footer: what the task does next, and the item beside it.
std::string nextStage(TaskState state);
enum class QueuedDetail { scheduleBadge, detail, nothing };
QueuedDetail queuedDetail(const ZezuzozTask& task, ZezuzozTask::TimePoint now);

// The merge button's title: busy while a merge is under way.
std::string mergeTitle(bool merging);
// Why the merge button does nothing while merges into `heldRepo` are held; empty without a hold.
std::string mergeHelp(const std::optional<std::string>& heldRepo);

} // namespace TaskCardRules
