#include <TarvoZezuzoz/Models/TaskPage/TaskPageCards.h>

#include <TarvoZezuzoz/Models/PullRequests/CheckSummary.h>

#include <algorithm>

std::vector<DecisionCard> decisionCards(const ZezuzozTask& task, const std::optional<WaitingAgent>& waiting)
{
    std::vector<DecisionCard> cards;
    // A raised hand without a permission prompt has its own card in the banners.
    if (waiting && task.worker && (waiting->asksPermission || !task.hand))
        cards.push_back(DecisionCard::waitingAgent);
    if (task.state == TaskState::awaitingApproval)
        cards.push_back(DecisionCard::planApproval);
    if (task.state == TaskState::backlog)
        cards.push_back(DecisionCard::backlog);
    if (task.state == TaskState::reviewing)
        cards.push_back(DecisionCard::readyToMerge);
    if (task.pr)
        cards.push_back(DecisionCard::pullRequest);
    return cards;
}

std::vector<InfoCard> infoCards(const ZezuzozTask& task, bool hasRisk)
{
    std::vector<InfoCard> cards;
    if (!task.tickets.empty() || task.intakeID)
        cards.push_back(InfoCard::linkedWork);
    if (hasRisk)
        cards.push_back(InfoCard::risk);
    if (!task.stages.empty())
        cards.push_back(InfoCard::time);
    cards.push_back(InfoCard::details);
    if (task.effort)
        cards.push_back(InfoCard::effort);
    if (!touchedFiles(task).empty())
        cards.push_back(InfoCard::filesInPlan);
    return cards;
}

std::vector<std::string> touchedFiles(const ZezuzozTask& task)
{
    std::vector<std::string> files;
    for (const auto& step : task.plan)
        if (!step.file.empty() && std::ranges::find(files, step.file) == files.end())
            files.push_back(step.file);
    return files;
}

bool afterEditable(const ZezuzozTask& task, bool signedIn)
{
    switch (task.state) {
    case TaskState::drafting:
    case TaskState::planning:
    case TaskState::awaitingApproval:
    case TaskState::backlog:
        return true;
    case TaskState::building:
        return !task.worker && !task.diff && !task.pushed && (signedIn || !task.progress);
    case TaskState::reviewing:
    case TaskState::merged:
    case TaskState::cancelled:
    case TaskState::closed:
        return false;
    }
    return false;
}

std::string joinedAsSentence(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::optional<std::string> waitingOnText(const ZezuzozTask& task, const std::vector<ZezuzozTask>& tasks)
{
    const bool waits = task.state == TaskState::awaitingApproval || task.state == TaskState::backlog || task.state == TaskState::building;
    if (!waits || task.worker)
        return std::nullopt;
    std::vector<std::string> open;
    for (const auto& id : task.after) {
        const ZezuzozTask* found = taskWithID(tasks, id);
        if (found && found->state != TaskState::merged && found->state != TaskState::closed)
            open.push_back(id);
    }
    if (open.empty())
        return std::nullopt;
    return "Waiting for " + joinedAsSentence(open) + " to merge";
}

std::string checksHeadline(const std::vector<CICheck>& checks)
{
    return CheckSummary(checks).headline();
}

std::string riskWords(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low: return "Low risk";
    case RiskLevel::medium: return "Medium risk";
    case RiskLevel::high: return "High risk";
    }
    return "Low risk";
}
