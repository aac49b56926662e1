#include <TarvoZezuzoz/Models/Board/TaskProgress.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace TaskProgress {

namespace {

int countWith(const std::vector<CICheck>& checks, CICheck::Status status)
{
    return int(std::ranges::count_if(checks, [status](const CICheck& check) { return check.status == status; }));
}

bool countsDown(const ZezuzozTask& task)
{
    return task.state == TaskState::reviewing && !task.hand && task.mergeAt;
}

} // namespace

Reading reading(const ZezuzozTask& task, bool merging)
{
    if (merging)
        return Reading::merging;
    if (countsDown(task))
        return Reading::countdown;
    if (task.progress)
        return Reading::progress;
    if (task.diff)
        return Reading::changeSize;
    if (task.question)
        return Reading::question;
    return task.state == TaskState::planning ? Reading::planning : Reading::detail;
}

long long secondsLeft(ZezuzozTask::TimePoint mergeAt, ZezuzozTask::TimePoint now)
{
    const double left = std::chrono::duration<double>(mergeAt - now).count();
    return static_cast<long long>(std::ceil(std::max(0.0, left)));
}

std::string mergingText()
{
    return "Merging\u2026";
}

std::string countdownText(ZezuzozTask::TimePoint mergeAt, ZezuzozTask::TimePoint now)
{
    const long long left = secondsLeft(mergeAt, now);
    if (left < 1)
        return mergingText();
    return "Merging in " + std::to_string(left) + "s";
}

std::string addedText(int added)
{
    return "+" + std::to_string(added);
}

std::string removedText(int removed)
{
    return "\u2212" + std::to_string(removed);
}

std::string ChecksSummary::counts() const
{
    return total == 0 ? std::string() : std::to_string(passed) + "/" + std::to_string(total);
}

std::string ChecksSummary::accessibleText() const
{
    return "Checks: " + headline + ", " + std::to_string(passed) + " of " + std::to_string(total) + " passed";
}

ChecksSummary checksSummary(const std::vector<CICheck>& checks)
{
    ChecksSummary summary;
    summary.total = int(checks.size());
    summary.passed = countWith(checks, CICheck::Status::passed);
    const int failed = countWith(checks, CICheck::Status::failed);
    const int running = countWith(checks, CICheck::Status::running);
    const int queued = countWith(checks, CICheck::Status::queued);
    if (checks.empty()) {
        summary.headline = "No checks";
    } else if (failed > 0) {
        summary.icon = ChecksSummary::Icon::failed;
        summary.headline = std::to_string(failed) + " failing";
    } else if (running > 0 || queued > 0) {
        summary.icon = ChecksSummary::Icon::running;
        summary.headline = running > 0 ? std::to_string(running) + " running" : std::to_string(queued) + " queued";
    } else {
        summary.icon = ChecksSummary::Icon::passed;
        summary.headline = summary.total == 1 ? "Check passed" : "All checks passed";
    }
    return summary;
}

} // namespace TaskProgress
