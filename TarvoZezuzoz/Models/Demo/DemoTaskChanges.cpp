#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>

#include <TarvoZezuzoz/Models/SteeringRules.h>

#include <algorithm>

namespace DemoTaskChanges {
namespace {

std::string agentName(const ZezuzozTask& task, std::string_view fallback)
{
    return task.agent ? task.agent->name : std::string(fallback);
}

} // namespace

std::optional<std::size_t> activeStep(const ZezuzozTask& task)
{
    return Steering::activeStep(task);
}

std::string steerTiming(const ZezuzozTask& task)
{
    return Steering::steerTiming(task);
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

void record(ZezuzozTask& task, const Agent& member, std::string text)
{
    task.activity.insert(task.activity.begin(), ActivityItem{member.name, std::move(text), "now", member.github});
}

bool passAutoReview(ZezuzozTask& task)
{
    if (!task.autoReview || task.autoReview->rounds.empty() ||
        task.autoReview->rounds.back().verdict == ReviewRound::Verdict::passed)
        return false;
    ReviewRound& last = task.autoReview->rounds.back();
    last = ReviewRound{last.number, ReviewRound::Verdict::passed, 0, "now", std::nullopt, std::nullopt, std::nullopt};
    std::string line = "Passed review round ";
    line += std::to_string(last.number);
    record(task, task.autoReview->reviewer.name, std::move(line));
    return true;
}

void makeAllGreen(ZezuzozTask& task)
{
    for (DoneCriterion& criterion : task.doneWhen)
        criterion.status = DoneCriterion::Status::proven;
    if (task.pr)
        for (CICheck& check : task.pr->checks)
            check.status = CICheck::Status::passed;
    task.checksFailing = false;
}

MergeForecast sampleForecast(std::string_view kind, const std::string& other, std::chrono::system_clock::time_point now)
{
    const std::vector<std::string> files{"src/auth/session.ts", "src/auth/tokens.ts"};
    MergeForecast forecast;
    forecast.base = "main";
    if (kind == "overlap") {
        forecast.overlaps = {MergeForecast::Overlap{other, files}};
        return forecast;
    }
    forecast.checkedAt = now;
    if (kind == "conflict") {
        forecast.conflicts = files;
        forecast.since = other;
    }
    return forecast;
}

} // namespace DemoTaskChanges
