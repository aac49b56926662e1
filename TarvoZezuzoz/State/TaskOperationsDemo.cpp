// The factory's part in demo mode: approving a plan and merging, as the factory would.

#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/Palette.h>

#include <algorithm>

namespace {

// The approval itself; true when it reached the approvals the plan needs and building started.
bool approvePlanChange(ZezuzozTask& task, const Agent& approver, bool keepTitle, int needed, int prNumber)
{
    if (includesMember(task.approvals, approver))
        return false;
    if (task.state == TaskState::backlog)
        task.state = TaskState::awaitingApproval;
    if (keepTitle)
        task.suggestedTitle.reset();
    task.approvals.push_back(approver);
    std::erase_if(task.requested, [&](const Agent& person) { return isSameMember(person, approver); });
    DemoTaskChanges::record(task, approver, "Approved plan v" + std::to_string(task.planVersion));
    if (static_cast<int>(task.approvals.size()) < needed)
        return false;
    if (task.suggestedTitle) {
        DemoTaskChanges::record(task, "Zezuzoz", "Renamed it from \"" + task.title + "\"");
        task.title = *task.suggestedTitle;
        task.suggestedTitle.reset();
    }
    DemoTaskChanges::startBuilding(task, prNumber);
    return true;
}

void mergeChange(ZezuzozTask& task, const Agent& who, bool byZezuzoz)
{
    task.state = TaskState::merged;
    task.needsYou = false;
    task.liveLog.reset();
    task.progress.reset();
    const int number = task.pr ? task.pr->number : 0;
    if (task.pr)
        task.pr->state = PullRequest::State::merged;
    const std::string numbered = '#' + std::to_string(number);
    task.detail = task.pr ? numbered + " · just now" : std::string("Merged just now");
    task.updated = "now";
    std::string text = "Merged ";
    text += numbered;
    text += " into main";
    if (byZezuzoz)
        text += " (auto-merge)";
    if (byZezuzoz)
        DemoTaskChanges::record(task, std::string("Zezuzoz"), std::move(text));
    else
        DemoTaskChanges::record(task, who, std::move(text));
}

} // namespace

void TaskOperations::approvePlanInMockup(const std::string& id, bool keepTitle)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "approvePlan");
    if (!found)
        return;
    const auto assessment = risk(*found);
    const int needed = assessment ? assessment->approvals : found->approvalsNeeded;
    const int prNumber = DemoTaskChanges::nextPRNumber(m_taskSource.tasks());
    const Agent approver = m_taskSource.me();
    bool started = false;
    changeSampleTask(id, [&](ZezuzozTask& task) { started = approvePlanChange(task, approver, keepTitle, needed, prNumber); });
    const ZezuzozTask* now = m_taskSource.task(id);
    if (!now)
        return;
    if (started) {
        const std::string agent = now->agent ? now->agent->name : std::string("Agent");
        return m_moves.showToast("Plan approved · " + agent + " started building " + id, "hammer.fill", Palette::building);
    }
    m_moves.showToast("You approved " + id + " · " + std::to_string(now->approvals.size()) + " of " + std::to_string(needed),
        "checkmark.circle.fill", Palette::accent);
}

void TaskOperations::mergeInMockup(const std::string& id, bool byZezuzoz)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "merge");
    if (found) {
        const int number = found->pr ? found->pr->number : 0;
        changeSampleTask(id, [&](ZezuzozTask& task) { mergeChange(task, m_taskSource.me(), byZezuzoz); });
        if (byZezuzoz)
            m_moves.showToast("Zezuzoz auto-merged " + id + " (#" + std::to_string(number) + ")", "bolt.fill", Palette::merged);
        else
            m_moves.showToast("Merged " + id + " into main", "arrow.triangle.merge", Palette::merged);
    }
    auto merging = m_autoMerging;
    merging.erase(id);
    setAutoMerging(std::move(merging));
}
