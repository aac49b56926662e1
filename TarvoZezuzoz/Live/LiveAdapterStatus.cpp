#include <TarvoZezuzoz/Live/LiveAdapter.h>

#include <TarvoZezuzoz/Models/CountText.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <unordered_set>

namespace LiveAdapter {

namespace {

bool contains(const std::vector<std::string>& logins, const std::optional<std::string>& login)
{
    return login && std::ranges::find(logins, *login) != logins.end();
}

bool isAwaitingReview(const Wire::TaskState& state)
{
    return state == Wire::TaskState::awaitingApproval || state == Wire::TaskState::reviewing;
}

const Wire::ReviewRound* lastRound(const Wire::Task& task)
{
    if (!task.autoReview || task.autoReview->rounds.empty())
        return nullptr;
    return &task.autoReview->rounds.back();
}

bool lastRoundIs(const Wire::Task& task, Wire::ReviewVerdictCase verdict)
{
    const auto* round = lastRound(task);
    return round && round->verdict == verdict;
}

std::string waitingLine(const std::string& waiting)
{
    return waiting.starts_with("Scheduled") ? std::string("Scheduled") : waiting;
}

std::string requestedByYouLine(const std::vector<std::string>& requested)
{
    std::string line = "Review requested by you · ";
    for (std::size_t i = 0; i < requested.size(); ++i)
        line += (i == 0 ? "@" : ", @") + requested[i];
    return line;
}

std::size_t doneSteps(const Wire::Task& task)
{
    return static_cast<std::size_t>(std::ranges::count_if(task.plan,
        [](const Wire::PlanStep& step) { return step.progress && *step.progress == Wire::StepProgress::done; }));
}

std::string buildingLine(const Wire::Task& task)
{
    if (!task.worker)
        return "Queued";
    const std::size_t total = std::max<std::size_t>(task.plan.size(), 1);
    const std::size_t current = std::min(total, doneSteps(task) + 1);
    return "Step " + std::to_string(current) + " of " + std::to_string(total);
}

std::string approvalLine(const Wire::Task& task)
{
    const std::string plan = "Plan v" + std::to_string(task.planVersion);
    if (task.approvalsNeeded == 0)
        return plan + " ready";
    return plan + " · " + std::to_string(task.approvals.size()) + " of " + std::to_string(task.approvalsNeeded)
        + " approvals";
}

std::string reviewingLine(const Wire::Task& task)
{
    if (task.liveLog == "Merging…")
        return *task.liveLog;
    const auto* round = lastRound(task);
    if (!round)
        return "In review";
    const auto verdict = round->verdict.knownCase();
    if (!verdict)
        return "In review";
    switch (*verdict) {
    case Wire::ReviewVerdict::changesRequested:
        return "Changes requested";
    case Wire::ReviewVerdict::passed:
        return mergeLine(task);
    case Wire::ReviewVerdict::escalated:
        return "Escalated";
    case Wire::ReviewVerdict::inProgress:
        return "Review round " + std::to_string(round->number);
    }
    return "In review";
}

// Appended piece by piece: GCC 12's optimiser reports an impossible overflow for the same text
// built with operator+.
std::string mergedLine(std::uint32_t number)
{
    std::string line = "#";
    line += std::to_string(number);
    line += " merged";
    return line;
}

std::string stateLine(const Wire::Task& task)
{
    const auto known = task.state.knownCase();
    if (!known)
        return "In progress";
    switch (*known) {
    case Wire::TaskState::drafting:
        return "Draft";
    case Wire::TaskState::planning:
        return task.worker ? "Drafting the plan" : "Waiting for a planner";
    case Wire::TaskState::awaitingApproval:
        return approvalLine(task);
    case Wire::TaskState::backlog:
        return task.plan.empty() ? std::string("Backlog · not planned")
                                 : "Backlog · plan v" + std::to_string(task.planVersion);
    case Wire::TaskState::building:
        return buildingLine(task);
    case Wire::TaskState::reviewing:
        return reviewingLine(task);
    case Wire::TaskState::merged:
        return task.pr ? mergedLine(task.pr->number) : std::string("Merged");
    case Wire::TaskState::cancelled:
        return "Cancelled";
    case Wire::TaskState::closed:
        return "Closed";
    }
    return "In progress";
}

// The pull request's checks counted by status; an unknown status counts as queued, as it shows.
struct CheckCounts {
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t pending = 0;
    std::size_t total = 0;
};

CheckCounts countChecks(const std::vector<Wire::CICheck>& checks)
{
    CheckCounts counts;
    counts.total = checks.size();
    for (const auto& check : checks) {
        if (check.status == Wire::CheckStatus::passed)
            ++counts.passed;
        else if (check.status == Wire::CheckStatus::failed)
            ++counts.failed;
        else
            ++counts.pending;
    }
    return counts;
}

// The line for the pull request's checks; none when they all passed.
std::optional<std::string> checksLine(const Wire::PullRequest& pr)
{
    const CheckCounts counts = countChecks(pr.checks);
    if (counts.total == 0)
        return "Waiting for checks";
    if (counts.failed > 0)
        return countText(std::size_t(counts.failed), "check", "checks") + " failing";
    if (counts.pending > 0)
        return "Checks running · " + std::to_string(counts.passed) + "/" + std::to_string(counts.total);
    return std::nullopt;
}

// The line for the Apple checks; none when they passed or are in a state this app does not know.
std::optional<std::string> appleChecksLine(const Wire::AppleChecks& checks)
{
    if (checks.state == Wire::AppleChecksState::waiting || checks.state == Wire::AppleChecksState::running)
        return "Waiting for Apple checks";
    if (checks.state == Wire::AppleChecksState::failed)
        return "Apple checks failing";
    return std::nullopt;
}

// The line for the done-when criteria not yet proven, which hold the merge back as the task page's
// gate does; none when every criterion is proven. A failed proof is said before pending ones.
std::optional<std::string> proofsLine(const std::vector<Wire::DoneItem>& doneWhen)
{
    const auto failed = std::size_t(std::ranges::count(doneWhen, Wire::ProofStatus::failed, &Wire::DoneItem::status));
    const auto unproven = std::size_t(std::ranges::count_if(
        doneWhen, [](const Wire::DoneItem& item) { return item.status != Wire::ProofStatus::proven; }));
    if (failed > 0)
        return countText(failed, "proof", "proofs") + " failing";
    if (unproven > 0)
        return countText(unproven, "proof", "proofs") + " pending";
    return std::nullopt;
}

// The date of a moment in the local time zone. localtime_r keeps to the zone the C library holds,
// which the app's QDateTime local conversions look up again each time they run; a QDateTime's own
// conversion here checked the zone file on disk, and the four for each task's dates were a third
// of the work of taking a snapshot's tasks in.
std::optional<std::chrono::sys_days> localDate(TimePoint moment)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(local.tm_year + 1900),
        std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
        std::chrono::day(static_cast<unsigned>(local.tm_mday))};
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days(date);
}

} // namespace

double secondsSinceEpoch(TimePoint moment)
{
    return std::chrono::duration<double>(moment.time_since_epoch()).count();
}

std::string mergeLine(const Wire::Task& task)
{
    if (task.pr) {
        if (auto line = checksLine(*task.pr))
            return *line;
    }
    if (task.appleChecks) {
        if (auto line = appleChecksLine(*task.appleChecks))
            return *line;
    }
    if (auto line = proofsLine(task.doneWhen))
        return *line;
    if (task.reviewsNeeded == 0)
        return "Ready to merge";
    return partText(task.reviews.size(), std::size_t(task.reviewsNeeded), "review", "reviews");
}

std::string detail(const Wire::Task& task, const std::optional<std::string>& me)
{
    if (task.hand)
        return "Needs a hand";
    if (task.question)
        return "Asked a question";
    if (me && isAwaitingReview(task.state)) {
        if (contains(task.requested, me))
            return "Your review is requested";
        if (task.owner == *me && !task.requested.empty())
            return requestedByYouLine(task.requested);
    }
    if (task.waiting)
        return waitingLine(*task.waiting);
    return stateLine(task);
}

bool needsYou(const Wire::Task& task, const std::optional<std::string>& me)
{
    if (!me)
        return false;
    const bool handForMe = task.hand && task.hand->assignee == *me;
    const bool questionForOwner = task.question && task.owner == *me;
    const bool approvalOwed = task.state == Wire::TaskState::awaitingApproval && !contains(task.approvals, me);
    const bool reviewRequested = contains(task.requested, me) && isAwaitingReview(task.state);
    const bool signOffOwed = task.state == Wire::TaskState::reviewing && lastRoundIs(task, Wire::ReviewVerdict::passed)
        && task.reviews.size() < task.reviewsNeeded && !contains(task.reviews, me);
    return handForMe || questionForOwner || approvalOwed || reviewRequested || signOffOwed;
}

bool queued(const Wire::Task& task)
{
    if (task.worker || task.hand || task.question)
        return false;
    if (task.state == Wire::TaskState::planning)
        return true;
    if (task.state == Wire::TaskState::building)
        return task.waiting.has_value();
    if (task.state == Wire::TaskState::reviewing)
        return lastRoundIs(task, Wire::ReviewVerdict::inProgress);
    return false;
}

TaskState state(const Wire::TaskState& state)
{
    const auto known = state.knownCase();
    if (!known)
        return TaskState::building;
    switch (*known) {
    case Wire::TaskState::drafting:
        return TaskState::drafting;
    case Wire::TaskState::planning:
        return TaskState::planning;
    case Wire::TaskState::awaitingApproval:
        return TaskState::awaitingApproval;
    case Wire::TaskState::backlog:
        return TaskState::backlog;
    case Wire::TaskState::building:
        return TaskState::building;
    case Wire::TaskState::reviewing:
        return TaskState::reviewing;
    case Wire::TaskState::merged:
        return TaskState::merged;
    case Wire::TaskState::cancelled:
        return TaskState::cancelled;
    case Wire::TaskState::closed:
        return TaskState::closed;
    }
    return TaskState::building;
}

std::string ago(std::uint64_t milliseconds, TimePoint now)
{
    const double seconds = secondsSinceEpoch(now) - static_cast<double>(milliseconds) / 1000.0;
    if (seconds < 60)
        return "now";
    if (seconds < 3600)
        return std::to_string(static_cast<std::int64_t>(seconds / 60)) + "m";
    if (seconds < 86400)
        return std::to_string(static_cast<std::int64_t>(seconds / 3600)) + "h";
    return std::to_string(static_cast<std::int64_t>(seconds / 86400)) + "d";
}

TimePoint agoChanges(std::uint64_t milliseconds, TimePoint now)
{
    using namespace std::chrono;
    const TimePoint at = date(milliseconds);
    if (now < at)
        return at < TimePoint::max() - minutes(1) ? at + minutes(1) : TimePoint::max();
    const auto age = now - at;
    const auto step = age < hours(1)  ? duration_cast<TimePoint::duration>(minutes(1))
                    : age < hours(24) ? duration_cast<TimePoint::duration>(hours(1))
                                      : duration_cast<TimePoint::duration>(hours(24));
    return at + (age / step + 1) * step;
}

std::string Ages::ago(std::uint64_t milliseconds) const
{
    keep(milliseconds);
    return LiveAdapter::ago(milliseconds, m_now);
}

void Ages::keep(std::uint64_t milliseconds) const
{
    m_trueUntil = std::min(m_trueUntil, agoChanges(milliseconds, m_now));
}

TimePoint date(std::uint64_t milliseconds)
{
    static constexpr auto latest
        = std::chrono::duration_cast<std::chrono::milliseconds>(TimePoint::max().time_since_epoch()).count();
    const auto clamped = std::min<std::uint64_t>(milliseconds, static_cast<std::uint64_t>(latest));
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds(clamped)));
}

// Counts calendar days in the local time zone, so a moment anywhere on yesterday's date is one day
// before today whatever its hour, on either side of day 0.
int day(std::uint64_t milliseconds, TimePoint now)
{
    const auto moment = localDate(date(milliseconds));
    const auto today = localDate(now);
    if (!moment || !today)
        return ZezuzozData::liveToday;
    const auto days = static_cast<std::int64_t>((*moment - *today).count()) + ZezuzozData::liveToday;
    if (days < std::numeric_limits<int>::min() || days > std::numeric_limits<int>::max())
        return ZezuzozData::liveToday;
    return static_cast<int>(days);
}

bool bringsGitHubLineComment(const Wire::Task* was, const Wire::Task& now)
{
    std::unordered_set<std::string> known;
    if (was) {
        for (const auto& comment : was->comments)
            known.insert(comment.id);
    }
    return std::ranges::any_of(now.comments, [&known](const Wire::Comment& comment) {
        return comment.source == "github" && !known.contains(comment.id) && comment.anchor && !comment.anchor->empty()
            && !comment.anchor->starts_with("Review");
    });
}

} // namespace LiveAdapter
