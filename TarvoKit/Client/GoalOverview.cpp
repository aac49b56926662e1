#include <TarvoKit/Client/GoalOverview.h>

#include <algorithm>
#include <array>

namespace {

using Wire::TaskState;

bool contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::optional<Wire::ReviewVerdict> lastVerdict(const Wire::Task& task)
{
    if (!task.autoReview || task.autoReview->rounds.empty())
        return std::nullopt;
    return task.autoReview->rounds.back().verdict;
}

void sortByRank(std::vector<Wire::Task>& list, std::optional<double> Wire::Task::*rank)
{
    auto key = [rank](const Wire::Task& task) { return (task.*rank).value_or(static_cast<double>(task.createdAt)); };
    std::stable_sort(list.begin(), list.end(), [&key](const auto& a, const auto& b) {
        const double ka = key(a);
        const double kb = key(b);
        if (ka != kb)
            return ka < kb;
        return a.id < b.id;
    });
}

} // namespace

std::optional<GoalOverview::Reason> GoalOverview::reason(std::int64_t rawValue)
{
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return static_cast<Reason>(rawValue);
}

std::string_view GoalOverview::action(Reason r)
{
    static constexpr std::array<std::string_view, 4> actions{"Lend a hand", "Answer", "Approve plan", "Review"};
    return actions[static_cast<std::size_t>(r)];
}

std::string_view GoalOverview::icon(Reason r)
{
    static constexpr std::array<std::string_view, 4> icons{"hand.raised.fill", "questionmark.bubble.fill", "checkmark.seal", "eye"};
    return icons[static_cast<std::size_t>(r)];
}

std::optional<GoalOverview::Waiting> GoalOverview::waiting(const Wire::Task& task, const std::optional<std::string>& me)
{
    if (!me)
        return std::nullopt;
    const bool awaiting = task.state == TaskState::awaitingApproval;
    const bool reviewing = task.state == TaskState::reviewing;
    const bool requested = contains(task.requested, *me) && (awaiting || reviewing);
    auto make = [&](Reason r, std::string why) { return Waiting{task, r, std::move(why), requested}; };
    if (task.hand && task.hand->assignee == *me)
        return make(Reason::hand, task.hand->summary);
    if (task.question && task.owner == *me)
        return make(Reason::question, task.question->text);
    const std::string version = std::to_string(task.planVersion);
    if (awaiting) {
        if (requested)
            return make(Reason::approval, "Your review is requested · plan v" + version);
        if (contains(task.approvals, *me))
            return std::nullopt;
        return make(Reason::approval, "Plan v" + version + " is ready for your approval");
    }
    if (reviewing) {
        if (requested)
            return make(Reason::review, "Your review is requested");
        if (lastVerdict(task) == Wire::ReviewVerdict::passed && task.reviews.size() < task.reviewsNeeded
            && !contains(task.reviews, *me))
            return make(Reason::review, "Passed automatic review; ready for yours");
    }
    return std::nullopt;
}

bool GoalOverview::queued(const Wire::Task& task)
{
    if (task.worker || task.hand || task.question)
        return false;
    if (task.state == TaskState::planning)
        return true;
    if (task.state == TaskState::reviewing && lastVerdict(task) == Wire::ReviewVerdict::inProgress)
        return true;
    return task.state == TaskState::building && task.waiting.has_value();
}

std::optional<std::pair<std::int64_t, std::int64_t>> GoalOverview::steps(const Wire::Task& task)
{
    std::int64_t done = 0;
    bool anyProgress = false;
    for (const auto& step : task.plan) {
        anyProgress = anyProgress || step.progress.has_value();
        if (step.progress && *step.progress == Wire::StepProgress::done)
            ++done;
    }
    if (!anyProgress)
        return std::nullopt;
    return std::pair<std::int64_t, std::int64_t>{done, static_cast<std::int64_t>(task.plan.size())};
}

GoalOverview::GoalOverview(const std::vector<Wire::Task>& tasks, const std::optional<std::string>& me, std::uint64_t nowMs)
{
    constexpr std::uint64_t week = 604'800'000;
    for (const auto& task : tasks) {
        const auto& state = task.state;
        if (state == TaskState::cancelled || state == TaskState::closed)
            continue;
        if (state == TaskState::merged) {
            if (task.updatedAt + week >= nowMs)
                recentlyLanded.push_back(task);
            continue;
        }
        if (auto wait = waiting(task, me)) {
            needsYou.push_back(std::move(*wait));
            continue;
        }
        if (state == TaskState::backlog)
            continue;
        if (queued(task))
            queued_.push_back(task);
        else if (state == TaskState::planning || state == TaskState::awaitingApproval)
            planning.push_back(task);
        else if (state == TaskState::building || state == TaskState::reviewing)
            inMotion.push_back(task);
        else if (state == TaskState::drafting)
            drafts.push_back(task);
    }
    std::stable_sort(needsYou.begin(), needsYou.end(), [](const Waiting& a, const Waiting& b) {
        const bool aFirst = a.requested && a.reason != Reason::hand;
        const bool bFirst = b.requested && b.reason != Reason::hand;
        if (aFirst != bFirst)
            return aFirst;
        return a.reason < b.reason;
    });
    sortByRank(queued_, &Wire::Task::queueRank);
    sortByRank(drafts, &Wire::Task::draftRank);
    std::stable_sort(recentlyLanded.begin(), recentlyLanded.end(),
                     [](const auto& a, const auto& b) { return a.updatedAt > b.updatedAt; });
}
