#include <TarvoZezuzoz/Models/TaskPage/StageTrackRules.h>

#include <TarvoZezuzoz/Models/CountText.h>

#include <QString>

#include <algorithm>

namespace {

std::string buildingNote(const ZezuzozTask& task)
{
    if (task.plan.empty())
        return "In progress";
    const auto active = std::ranges::find(task.plan, PlanStep::Progress::active, &PlanStep::progress);
    const auto step = active == task.plan.end() ? 1 : (active - task.plan.begin()) + 1;
    return "Step " + std::to_string(step) + " of " + std::to_string(task.plan.size());
}

std::string reviewingNote(const ZezuzozTask& task)
{
    if (task.autoReview && !task.autoReview->rounds.empty())
        return "Review round " + std::to_string(task.autoReview->rounds.back().number) + " of "
            + std::to_string(task.autoReview->maxRounds);
    return partText(std::size_t(task.proven()), task.doneWhen.size(), "proof", "proofs");
}

std::optional<std::string> endNote(const ZezuzozTask& task, TaskState stage)
{
    if (stage != TaskState::merged)
        return std::nullopt;
    if (task.state == TaskState::closed)
        return "Closed, nothing to merge";
    if (task.state == TaskState::cancelled)
        return "Cancelled before merge";
    return std::nullopt;
}

} // namespace

std::string currentStageNote(const ZezuzozTask& task, std::optional<int> riskApprovals)
{
    switch (task.state) {
    case TaskState::planning:
        return task.question ? "Blocked on a question" : "Agent is drafting";
    case TaskState::awaitingApproval:
        return partText(task.approvals.size(), std::size_t(riskApprovals.value_or(task.approvalsNeeded)), "approval", "approvals");
    case TaskState::backlog:
        return task.plan.empty() ? "Not planned" : "Plan v" + std::to_string(task.planVersion);
    case TaskState::building:
        return buildingNote(task);
    case TaskState::reviewing:
        return reviewingNote(task);
    case TaskState::drafting:
    case TaskState::merged:
    case TaskState::cancelled:
    case TaskState::closed:
        return "Now";
    }
    return "Now";
}

namespace {

// Once the factory records the stages a task went through, a stage it passed by (a plan never put
// to a person, say) is not shown as reached; without that record the stages before the current one are.
bool entered(const ZezuzozTask& task, TaskState stage)
{
    const Wire::TaskState wire = Wire::TaskState::allCases()[static_cast<std::size_t>(stage)];
    return task.stages.empty() || std::ranges::any_of(task.stages, [&](const Wire::StageSpan& span) { return span.stage == wire; });
}

} // namespace

std::vector<StageColumn> stageColumns(const ZezuzozTask& task, std::optional<int> riskApprovals)
{
    const std::vector<TaskState> shown = stages(task.state);
    const auto found = std::ranges::find(shown, task.state);
    const std::optional<std::size_t> current = found == shown.end() ? std::nullopt : std::optional(std::size_t(found - shown.begin()));
    std::vector<StageColumn> columns;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const bool isCurrent = current == k;
        StageColumn column{.stage = shown[k], .reached = current && *current >= k && (isCurrent || entered(task, shown[k])), .current = isCurrent};
        if (column.current)
            column.note = currentStageNote(task, riskApprovals);
        else if (auto ended = endNote(task, shown[k])) {
            column.note = std::move(ended);
            column.endNote = true;
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

DependencyChipLook dependencyChipLook(const std::string& id, const std::vector<ZezuzozTask>& tasks)
{
    const ZezuzozTask* found = taskWithID(tasks, id);
    if (!found)
        return {.tone = DependencyChipLook::Tone::open, .help = id};
    if (found->state == TaskState::merged || found->state == TaskState::closed)
        return {.tone = DependencyChipLook::Tone::done, .help = found->title + " · merged"};
    if (found->state == TaskState::cancelled)
        return {.tone = DependencyChipLook::Tone::cancelled, .help = found->title + " · cancelled: take it off so this can build"};
    return {.tone = DependencyChipLook::Tone::open, .help = found->title + " · it builds once " + id + " merges"};
}

std::vector<BuildsOnEntry> buildsOnEntries(const std::vector<std::string>& after, bool editable)
{
    std::vector<BuildsOnEntry> entries;
    for (std::size_t i = 0; i < after.size(); ++i)
        entries.push_back({i});
    if (editable)
        entries.push_back({std::nullopt});
    return entries;
}

std::vector<std::string> withoutDependency(const std::vector<std::string>& after, const std::string& id)
{
    std::vector<std::string> kept;
    std::ranges::copy_if(after, std::back_inserter(kept), [&](const std::string& entry) { return entry != id; });
    return kept;
}
