#include <TarvoZezuzoz/Models/Inspector/InspectorRules.h>

#include <TarvoZezuzoz/Models/CountText.h>

#include <algorithm>

namespace InspectorRules {

namespace {

bool isAny(TaskState state, std::initializer_list<TaskState> states)
{
    return std::ranges::find(states, state) != states.end();
}

bool provenPhase(TaskState state)
{
    return isAny(state, {TaskState::building, TaskState::reviewing, TaskState::merged});
}

} // namespace

std::vector<Block> blocks(const ZezuzozTask& task, bool hasOpenRequests, bool hasComments)
{
    const bool working = isAny(task.state, {TaskState::planning, TaskState::building});
    const struct {
        Block block;
        bool shown;
    } rows[] = {
        {Block::title, true},
        {Block::sinceLastViewed, true},
        {Block::stepper, true},
        {Block::timeCard, !task.stages.empty()},
        {Block::liveStrip, task.liveLog.has_value() && working},
        {Block::question, task.question.has_value() && !task.hand.has_value()},
        {Block::handCallout, task.hand.has_value()},
        {Block::approval, task.state == TaskState::awaitingApproval},
        {Block::backlog, task.state == TaskState::backlog},
        {Block::reviewActions, task.state == TaskState::reviewing},
        {Block::changesRequested, hasOpenRequests},
        {Block::brief, !task.brief.empty()},
        {Block::summaries, hasSummaries(task)},
        {Block::discussion, hasComments},
    };
    std::vector<Block> shown;
    for (const auto& row : rows)
        if (row.shown)
            shown.push_back(row.block);
    return shown;
}

bool startsSteering(const ZezuzozTask& task)
{
    return task.agent.has_value()
        && isAny(task.state, {TaskState::planning, TaskState::awaitingApproval, TaskState::backlog, TaskState::building, TaskState::reviewing});
}

std::vector<ChangeRequest> openRequests(const std::vector<ChangeRequest>& requests)
{
    std::vector<ChangeRequest> open;
    std::ranges::copy_if(requests, std::back_inserter(open), [](const ChangeRequest& request) { return request.status != ChangeRequest::Status::applied; });
    return open;
}

std::vector<Comment> comments(const ZezuzozTask& task, const std::map<std::string, std::vector<Comment>>& posted)
{
    std::vector<Comment> all = task.comments;
    if (const auto found = posted.find(task.id); found != posted.end())
        all.insert(all.end(), found->second.begin(), found->second.end());
    return all;
}

std::string requestLine(const ChangeRequest& request)
{
    static constexpr const char* statuses[] = {"Queued", "Applying", "Applied"};
    std::string line = request.author.firstName() + " \u00B7 " + statuses[int(request.status)];
    if (request.anchor)
        line += " \u00B7 " + *request.anchor;
    return line;
}

bool hasSummaries(const ZezuzozTask& task)
{
    return !task.plan.empty() || !task.doneWhen.empty() || (task.autoReview && !task.autoReview->rounds.empty()) || task.pr.has_value();
}

std::string planTitle(TaskState state)
{
    if (state == TaskState::planning)
        return "Draft plan";
    if (state == TaskState::building)
        return "Progress";
    return "Plan";
}

std::string planDetail(const ZezuzozTask& task)
{
    const std::string steps = countText(task.plan.size(), "step", "steps");
    if (task.state != TaskState::building)
        return steps;
    const auto done = std::ranges::count_if(task.plan, [](const PlanStep& step) { return step.progress == PlanStep::Progress::done; });
    return std::to_string(done) + " of " + steps;
}

std::string doneWhenDetail(const ZezuzozTask& task)
{
    if (!provenPhase(task.state))
        return countText(task.doneWhen.size(), "check", "checks");
    return std::to_string(task.proven()) + " of " + std::to_string(task.doneWhen.size()) + " proven";
}

bool showsProofMeter(TaskState state)
{
    return provenPhase(state);
}

std::optional<std::string> reviewDetail(const ZezuzozTask& task)
{
    if (!task.autoReview || task.autoReview->rounds.empty())
        return std::nullopt;
    return "round " + std::to_string(task.autoReview->rounds.back().number) + " of " + std::to_string(task.autoReview->maxRounds);
}

bool escapeCloses(bool composerFocused, bool lightboxOpen, bool paletteShown)
{
    return !composerFocused && !lightboxOpen && !paletteShown;
}

} // namespace InspectorRules

