#include <TarvoZezuzoz/Models/DemoTaskChanges.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace DemoTaskChanges {
namespace {

std::vector<std::string_view> dashPieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t dash = std::min(text.find('-', start), text.size());
        if (dash > start)
            pieces.push_back(text.substr(start, dash - start));
        start = dash + 1;
    }
    return pieces;
}

std::optional<long long> decimal(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string agentName(const ZezuzozTask& task, std::string_view fallback)
{
    return task.agent ? task.agent->name : std::string(fallback);
}

} // namespace

std::optional<std::size_t> activeStep(const ZezuzozTask& task)
{
    const auto found = std::find_if(task.plan.begin(), task.plan.end(),
                                    [](const PlanStep& step) { return step.progress == PlanStep::Progress::active; });
    if (found == task.plan.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - task.plan.begin());
}

std::string steerTiming(const ZezuzozTask& task)
{
    const std::string agent = agentName(task, "The agent");
    switch (task.state) {
    case TaskState::planning:
        return agent + " will fold this into the plan";
    case TaskState::awaitingApproval:
    case TaskState::backlog:
        return agent + " will post plan v" + std::to_string(task.planVersion + 1);
    case TaskState::building:
        if (const auto step = activeStep(task))
            return "Applies after step " + std::to_string(*step + 1);
        return "Applies at the next step";
    case TaskState::reviewing:
        return "Sends " + task.id + " back to Building";
    default:
        return "Queued";
    }
}

void joinQueue(ZezuzozTask& task, std::chrono::system_clock::time_point now)
{
    if (task.state == TaskState::drafting)
        task.state = TaskState::planning;
    task.queued = true;
    task.detail = task.startAt && *task.startAt > now ? "Scheduled" : "Waiting for a free slot";
}

void startBuilding(ZezuzozTask& task, int prNumber)
{
    task.state = TaskState::building;
    task.needsYou = false;
    for (std::size_t i = 0; i < task.plan.size(); ++i) {
        task.plan[i].change.reset();
        task.plan[i].progress = i == 0 ? PlanStep::Progress::active : PlanStep::Progress::pending;
    }
    task.detail = "Step 1 of " + std::to_string(std::max<std::size_t>(task.plan.size(), 1));
    task.progress = 0.04;
    task.liveLog = "Starting: " + (task.plan.empty() ? std::string("setting up the branch") : task.plan.front().text);
    task.updated = "now";
    PullRequest pr;
    pr.number = prNumber;
    pr.state = PullRequest::State::draft;
    pr.checks = CICheck::queued();
    task.pr = std::move(pr);
    record(task, agentName(task, "Agent"), "Opened a draft PR and started step 1");
}

std::string nextTaskID(std::string_view like, const std::vector<ZezuzozTask>& tasks)
{
    const auto likePieces = dashPieces(like);
    const std::string prefix = likePieces.empty() ? std::string("TASK") : std::string(likePieces.front());
    const std::string lead = prefix + "-";
    long long largest = 0;
    for (const auto& task : tasks) {
        if (!task.id.starts_with(lead))
            continue;
        const auto pieces = dashPieces(task.id);
        // A number at the top of the range has no successor; such an id is passed over.
        const auto number = pieces.empty() ? std::nullopt : decimal(pieces.back());
        if (number && *number < std::numeric_limits<long long>::max())
            largest = std::max(largest, *number);
    }
    return lead + std::to_string(largest + 1);
}

int nextPRNumber(const std::vector<ZezuzozTask>& tasks)
{
    int largest = 480;
    bool any = false;
    for (const auto& task : tasks) {
        if (!task.pr)
            continue;
        largest = any ? std::max(largest, task.pr->number) : task.pr->number;
        any = true;
    }
    return largest + 1;
}

void record(ZezuzozTask& task, std::string who, std::string text)
{
    task.activity.insert(task.activity.begin(), ActivityItem{std::move(who), std::move(text), "now"});
}

} // namespace DemoTaskChanges
