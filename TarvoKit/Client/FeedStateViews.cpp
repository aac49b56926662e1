#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Client/GoalOverview.h>
#include <TarvoKit/Wire/Decisions.h>
#include <TarvoKit/Wire/Docs.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Planning.h>
#include <TarvoKit/Wire/RiskPolicy.h>
#include <TarvoKit/Wire/Task.h>
#include <TarvoKit/Wire/TaskRisk.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace {

bool contains(const std::vector<std::string>& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool lastRoundPassed(const Wire::Task& task)
{
    return task.autoReview && !task.autoReview->rounds.empty()
        && task.autoReview->rounds.back().verdict == Wire::ReviewVerdict::passed;
}

// The whole-number parts of a version text, a leading "v" and any suffix after "-" ignored.
std::vector<std::int64_t> versionParts(std::string_view text)
{
    std::string_view first;
    for (std::size_t i = 0; i <= text.size();) {
        const std::size_t dash = std::min(text.find('-', i), text.size());
        if (dash > i) {
            first = text.substr(i, dash - i);
            break;
        }
        i = dash + 1;
    }
    if (!first.empty() && (first.front() == 'v' || first.front() == 'V'))
        first.remove_prefix(1);
    std::vector<std::int64_t> parts;
    for (std::size_t i = 0; i <= first.size();) {
        const std::size_t dot = std::min(first.find('.', i), first.size());
        std::string_view piece = first.substr(i, dot - i);
        i = dot + 1;
        if (piece.empty())
            continue;
        if (piece.front() == '+')
            piece.remove_prefix(1);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        parts.push_back(error == std::errc() && end == piece.data() + piece.size() && !piece.empty()
                                && piece.front() != '-'
                            ? value
                            : 0);
    }
    return parts;
}

} // namespace

std::string_view InboxEntry::rawValue(Kind kind)
{
    static constexpr std::array<std::string_view, 6> raws{"approval", "hand", "question", "review", "failing", "mention"};
    return raws[static_cast<std::size_t>(kind)];
}

std::optional<InboxEntry::Kind> InboxEntry::kindFromRaw(std::string_view raw)
{
    for (Kind kind : {Kind::approval, Kind::hand, Kind::question, Kind::review, Kind::failing, Kind::mention})
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

std::string_view InboxEntry::title(Kind kind)
{
    static constexpr std::array<std::string_view, 6> titles{"Plans awaiting approval", "Raised hands", "Questions from agents",
                                                            "Ready for review", "Failing checks", "Mentions"};
    return titles[static_cast<std::size_t>(kind)];
}

std::string InboxEntry::id() const
{
    return std::string(rawValue(kind)) + "-" + comment.value_or(task);
}

ActivityEntry::ActivityEntry(std::string task_, std::size_t index, std::string who_, std::string text_, std::uint64_t at_)
    : id(task_ + "-" + std::to_string(index)), task(std::move(task_)), who(std::move(who_)), text(std::move(text_)), at(at_)
{
}

bool ActivityEntry::isAgentName(std::string_view who)
{
    return who == "planner" || who == "builder" || who == "reviewer" || who == "zezuzoz";
}

std::string_view ActivityEntry::label(Filter filter)
{
    static constexpr std::array<std::string_view, 4> labels{"Everyone", "People", "Agents", "My tasks"};
    return labels[static_cast<std::size_t>(filter)];
}

std::vector<InboxEntry> FeedState::inbox(std::string_view login) const
{
    using Kind = InboxEntry::Kind;
    std::vector<InboxEntry> entries;
    const std::string me(login);
    for (const auto& task : tasks()) {
        if (task.state == Wire::TaskState::merged || task.state == Wire::TaskState::cancelled)
            continue;
        if (task.state == Wire::TaskState::awaitingApproval && !contains(task.approvals, login))
            entries.push_back({Kind::approval, task.id, me,
                               "Plan v" + std::to_string(task.planVersion) + " is ready for your approval", task.updatedAt, {}});
        if (task.hand)
            entries.push_back({Kind::hand, task.id, task.hand->assignee, task.hand->summary, task.hand->at, {}});
        if (task.question)
            entries.push_back({Kind::question, task.id, task.owner, task.question->text, task.question->at, {}});
        if (task.state == Wire::TaskState::reviewing && !contains(task.reviews, login) && lastRoundPassed(task))
            entries.push_back({Kind::review, task.id, task.owner, "Passed automatic review; ready for yours", task.updatedAt, {}});
        if (task.pr && std::any_of(task.pr->checks.begin(), task.pr->checks.end(),
                                   [](const Wire::CICheck& check) { return check.status == Wire::CheckStatus::failed; }))
            entries.push_back({Kind::failing, task.id, task.owner, "Checks are failing", task.updatedAt, {}});
        for (const auto& comment : task.comments)
            if (comment.author != login && comment.mentions && contains(*comment.mentions, login))
                entries.push_back({Kind::mention, task.id, me, comment.author + ": " + comment.text, comment.at, comment.id});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.at > b.at; });
    return entries;
}

std::vector<ActivityEntry> FeedState::activity(ActivityEntry::Filter filter, std::optional<std::string_view> me) const
{
    using Filter = ActivityEntry::Filter;
    std::size_t total = 0;
    for (const auto& task : tasks())
        total += task.events.size();
    std::vector<ActivityEntry> entries;
    entries.reserve(total);
    for (const auto& task : tasks()) {
        if (filter == Filter::mine && (!me || task.owner != *me))
            continue;
        for (std::size_t j = 0; j < task.events.size(); ++j) {
            const auto& event = task.events[j];
            const bool agent = ActivityEntry::isAgentName(event.who);
            if ((filter == Filter::agents && !agent) || (filter == Filter::people && agent))
                continue;
            entries.emplace_back(task.id, j, event.who, event.text, event.at);
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.at > b.at; });
    return entries;
}

std::vector<Wire::Doc> FeedState::activeDocs(const std::vector<Wire::Doc>& list)
{
    std::vector<Wire::Doc> active;
    std::copy_if(list.begin(), list.end(), std::back_inserter(active), [](const auto& doc) { return doc.archived != true; });
    std::stable_sort(active.begin(), active.end(), [](const auto& a, const auto& b) { return a.updatedAt > b.updatedAt; });
    return active;
}

std::vector<Wire::Doc> FeedState::docsOf(std::string_view goalId) const
{
    auto list = activeDocs();
    std::erase_if(list, [goalId](const auto& doc) { return doc.goal != goalId; });
    return list;
}

std::vector<Wire::Doc> FeedState::docsWithoutGoal() const
{
    auto list = activeDocs();
    std::erase_if(list, [](const auto& doc) { return doc.goal.has_value(); });
    return list;
}

std::uint64_t FeedState::openThreadTotal(const std::vector<Wire::Doc>& list)
{
    std::uint64_t total = 0;
    for (const auto& doc : list)
        if (doc.archived != true)
            total += doc.openThreads.value_or(0);
    return total;
}

std::optional<std::uint32_t> FeedState::threadBadge(const Wire::Doc& doc)
{
    if (!doc.openThreads || *doc.openThreads == 0 || doc.archived == true)
        return std::nullopt;
    return doc.openThreads;
}

std::optional<std::string> nonZeroBadge(std::int64_t count)
{
    if (count < 1)
        return std::nullopt;
    return std::to_string(count);
}

std::string_view FeedState::label(DecisionFilter filter)
{
    static constexpr std::array<std::string_view, 5> labels{"Open", "Accepted", "Rejected", "Superseded", "All"};
    return labels[static_cast<std::size_t>(filter)];
}

std::optional<FeedState::DecisionFilter> FeedState::decisionFilter(std::string_view text)
{
    for (DecisionFilter filter :
        {DecisionFilter::open, DecisionFilter::accepted, DecisionFilter::rejected, DecisionFilter::superseded, DecisionFilter::all})
        if (label(filter) == text)
            return filter;
    return std::nullopt;
}

std::vector<Wire::Decision> FeedState::filterDecisions(const std::vector<Wire::Decision>& list, DecisionFilter filter,
                                                       std::optional<std::string_view> person,
                                                       std::optional<std::string_view> goalId)
{
    auto statusPasses = [filter](const Wire::DecisionStatus& status) {
        switch (filter) {
        case DecisionFilter::open: return status == Wire::DecisionStatus::proposed;
        case DecisionFilter::accepted: return status == Wire::DecisionStatus::accepted;
        case DecisionFilter::rejected: return status == Wire::DecisionStatus::rejected;
        case DecisionFilter::superseded: return status == Wire::DecisionStatus::superseded;
        case DecisionFilter::all: break;
        }
        return true;
    };
    std::vector<Wire::Decision> kept;
    for (const auto& decision : list) {
        if (!statusPasses(decision.status))
            continue;
        if (person && decision.proposedBy != *person && decision.decidedBy != *person)
            continue;
        if (goalId && decision.goal != *goalId)
            continue;
        kept.push_back(decision);
    }
    auto time = [](const Wire::Decision& d) { return d.decidedAt.value_or(d.proposedAt); };
    std::stable_sort(kept.begin(), kept.end(), [&time](const auto& a, const auto& b) { return time(a) > time(b); });
    return kept;
}

std::size_t FeedState::openDecisionCount(const std::vector<Wire::Decision>& list, std::string_view goalId)
{
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [goalId](const Wire::Decision& d) {
        return d.status == Wire::DecisionStatus::proposed && d.goal == goalId;
    }));
}

std::size_t FeedState::openDecisionTotal(const std::vector<Wire::Decision>& list)
{
    return static_cast<std::size_t>(std::count_if(
        list.begin(), list.end(), [](const Wire::Decision& d) { return d.status == Wire::DecisionStatus::proposed; }));
}

std::vector<Wire::Doc> FeedState::activeDocs() const
{
    return activeDocs(docs());
}

std::size_t FeedState::openDecisionCount(std::string_view goalId) const
{
    return openDecisionCount(decisions(), goalId);
}

std::size_t FeedState::openDecisionTotal() const
{
    return openDecisionTotal(decisions());
}

const Wire::Task* FeedState::task(std::string_view id) const
{
    const auto position = taskIndex(id);
    return position ? &tasks()[*position] : nullptr;
}

const Wire::Goal* FeedState::goal(std::string_view id) const
{
    const auto& list = goals();
    const auto found = std::find_if(list.begin(), list.end(), [id](const auto& g) { return g.id == id; });
    return found == list.end() ? nullptr : &*found;
}

const Wire::Member* FeedState::member(std::string_view login) const
{
    const auto& list = members();
    const auto found = std::find_if(list.begin(), list.end(), [login](const auto& m) { return m.login == login; });
    return found == list.end() ? nullptr : &*found;
}

std::vector<Wire::Goal> FeedState::activeGoals() const
{
    std::vector<Wire::Goal> active;
    std::copy_if(goals().begin(), goals().end(), std::back_inserter(active), [](const auto& g) { return g.archived != true; });
    return active;
}

FeedState::TaskRefs FeedState::tasksIn(std::string_view goalId) const
{
    TaskRefs list;
    for (const Wire::Task& t : tasks())
        if (t.goal == goalId)
            list.emplace_back(t);
    return list;
}

FeedState::TaskRefs FeedState::unfinishedTasks(std::string_view goalId) const
{
    auto list = tasksIn(goalId);
    std::erase_if(list, [](const Wire::Task& t) {
        return t.state == Wire::TaskState::merged || t.state == Wire::TaskState::cancelled;
    });
    return list;
}

std::vector<Wire::Recurring> FeedState::recurringOf(std::string_view goalId) const
{
    std::vector<Wire::Recurring> runs;
    for (const auto& [id, run] : recurring())
        if (run.goal == goalId)
            runs.push_back(run);
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
        return std::tuple(a.paused, a.nextAt, std::string_view(a.id)) < std::tuple(b.paused, b.nextAt, std::string_view(b.id));
    });
    return runs;
}

const Wire::RiskAcceptance* FeedState::acceptance(std::string_view goalId) const
{
    const auto& list = acceptances();
    const auto found = std::find_if(list.rbegin(), list.rend(), [goalId](const auto& a) { return a.goal == goalId; });
    return found == list.rend() ? nullptr : &*found;
}

bool FeedState::canLead(const Wire::Goal& goal, const std::optional<Wire::Member>& me)
{
    return me && (me->role == "admin" || goal.lead == me->login);
}

bool FeedState::following(const Wire::Goal& goal) const
{
    if (const auto explicitChoice = follows().find(goal.id); explicitChoice != follows().end())
        return explicitChoice->second;
    const auto& viewer = me();
    if (!viewer)
        return true;
    if (goal.lead == viewer->login)
        return true;
    if (goal.team && contains(viewer->teams, *goal.team))
        return true;
    return std::any_of(tasks().begin(), tasks().end(),
                       [&](const auto& t) { return t.goal == goal.id && t.owner == viewer->login; });
}

bool FeedState::runnerOutdated(const Wire::Machine& machine) const
{
    return machine.version && runnerLatest() && version(*machine.version, *runnerLatest());
}

bool FeedState::version(std::string_view a, std::string_view isOlderThan)
{
    const auto left = versionParts(a);
    const auto right = versionParts(isOlderThan);
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const std::int64_t l = i < left.size() ? left[i] : 0;
        const std::int64_t r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r;
    }
    return false;
}

std::optional<Wire::Activity> FeedState::workerActivity(const std::optional<Wire::Worker>& worker) const
{
    if (!worker)
        return std::nullopt;
    return Wire::Machine::activity(worker->machine, worker->session, machines());
}

GoalOverview FeedState::overview(std::string_view goalId, std::optional<std::string_view> viewer, std::uint64_t nowMs) const
{
    std::optional<std::string> login;
    if (viewer)
        login = std::string(*viewer);
    else if (me())
        login = me()->login;
    std::vector<Wire::Task> goalTasks;
    for (const Wire::Task& t : tasksIn(goalId))
        goalTasks.push_back(t);
    return GoalOverview(goalTasks, login, nowMs);
}
