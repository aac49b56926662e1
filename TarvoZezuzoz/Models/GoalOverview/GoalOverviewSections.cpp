#include "GoalOverviewSections.h"

#include "StableTaskSort.h"

#include <algorithm>
#include <array>

namespace {

// People are told apart by their login, never by the name shown.
bool asksMe(const ZezuzozTask& task, const Agent& me)
{
    return includesMember(task.requested, me);
}

std::string handSentence(const HandRaise& hand)
{
    if (!hand.headline.empty())
        return hand.headline;
    switch (hand.reason) {
    case HandRaise::Reason::reviewLoop: return "Review loop exhausted";
    case HandRaise::Reason::proofBurden: return "Can't meet the proof";
    case HandRaise::Reason::needsInput: return "Needs more input";
    case HandRaise::Reason::overBudget: return "Over budget";
    case HandRaise::Reason::sessionEnded: return "Its session ended";
    case HandRaise::Reason::mergeFailed: return "Didn't merge";
    case HandRaise::Reason::other: return "Needs attention";
    }
    return "Needs attention";
}

bool finished(TaskState state)
{
    return state == TaskState::cancelled || state == TaskState::closed;
}

void sortByRank(std::vector<ZezuzozTask>& tasks, double ZezuzozTask::*rank)
{
    stableSortTasks(tasks, [rank](const ZezuzozTask& task) { return task.*rank; }, std::less<>());
}

constexpr std::array<std::string_view, 8> sectionNames{"needsYou", "upNext", "queue", "drafts", "planning", "inMotion", "landed", "memory"};

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<GoalOverviewSections::Waiting> GoalOverviewSections::waiting(const ZezuzozTask& task, bool pendingMerge, const Agent& me)
{
    if (task.hand)
        return Waiting{task, Reason::hand, handSentence(*task.hand)};
    if (!task.needsYou && !pendingMerge)
        return std::nullopt;
    if (task.question)
        return Waiting{task, Reason::question, *task.question};
    if (task.state == TaskState::reviewing && pendingMerge)
        return Waiting{task, Reason::review, "Proven, reviewed and green: ready for you to merge"};
    const std::string version = std::to_string(task.planVersion);
    if (task.state == TaskState::awaitingApproval)
        return Waiting{task, Reason::approval,
                       asksMe(task, me) ? "Your review is requested · plan v" + version : "Plan v" + version + " is ready for your approval"};
    return Waiting{task, Reason::review, task.detail.empty() ? "Waiting for your sign-off" : task.detail};
}

std::optional<std::pair<int, int>> GoalOverviewSections::steps(const ZezuzozTask& task)
{
    if (std::ranges::none_of(task.plan, [](const PlanStep& step) { return step.progress.has_value(); }))
        return std::nullopt;
    const auto done = std::ranges::count_if(task.plan, [](const PlanStep& step) { return step.progress == PlanStep::Progress::done; });
    return std::pair{int(done), int(task.plan.size())};
}

GoalOverviewSections::GoalOverviewSections(std::vector<ZezuzozTask> tasks, int today, const PendingMerge& pendingMerge, const Agent& me)
{
    for (ZezuzozTask& task : tasks) {
        if (finished(task.state))
            continue;
        if (task.state == TaskState::merged) {
            if (today - task.span.last <= recentDays)
                recentlyLanded.push_back(std::move(task));
            continue;
        }
        const bool readyToMerge = task.state == TaskState::reviewing && !task.hand && pendingMerge && pendingMerge(task);
        if (std::optional<Waiting> entry = waiting(task, readyToMerge, me)) {
            needsYou.push_back(std::move(*entry));
            continue;
        }
        if (task.state == TaskState::backlog)
            continue;
        if (task.queued)
            queued.push_back(std::move(task));
        else if (task.state == TaskState::planning || task.state == TaskState::awaitingApproval)
            planning.push_back(std::move(task));
        else if (task.state == TaskState::building || task.state == TaskState::reviewing)
            inMotion.push_back(std::move(task));
        else if (task.state == TaskState::drafting)
            drafts.push_back(std::move(task));
    }
    std::ranges::stable_sort(needsYou, [&me](const Waiting& a, const Waiting& b) {
        const bool aFirst = a.reason != Reason::hand && asksMe(a.task, me);
        const bool bFirst = b.reason != Reason::hand && asksMe(b.task, me);
        if (aFirst != bFirst)
            return aFirst;
        return a.reason < b.reason;
    });
    sortByRank(drafts, &ZezuzozTask::draftRank);
    sortByRank(queued, &ZezuzozTask::queueRank);
    stableSortTasks(recentlyLanded, [](const ZezuzozTask& task) { return task.span.last; }, std::greater<>());
}

std::string_view rawValue(OverviewSection section)
{
    return sectionNames[std::size_t(section)];
}

std::optional<OverviewSection> overviewSection(std::string_view raw)
{
    for (OverviewSection section : allOverviewSections)
        if (rawValue(section) == raw)
            return section;
    return std::nullopt;
}

OverviewCollapse::OverviewCollapse(std::string_view raw)
{
    while (!raw.empty()) {
        const std::size_t comma = raw.find(',');
        const std::string_view piece = trimmed(raw.substr(0, comma));
        if (const std::optional<OverviewSection> section = overviewSection(piece))
            collapsed.insert(*section);
        raw = comma == std::string_view::npos ? std::string_view{} : raw.substr(comma + 1);
    }
}

std::string OverviewCollapse::raw() const
{
    std::string text;
    for (OverviewSection section : allOverviewSections) {
        if (!folds(section))
            continue;
        if (!text.empty())
            text += ',';
        text += rawValue(section);
    }
    return text;
}

std::string OverviewCollapse::toggled(std::string_view raw, OverviewSection section)
{
    OverviewCollapse collapse(raw);
    if (!collapse.collapsed.erase(section))
        collapse.collapsed.insert(section);
    return collapse.raw();
}
