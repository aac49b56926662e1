#include "GoalOverviewSections.h"

#include "OverviewGrouping.h"

#include <algorithm>
#include <array>
#include <unordered_map>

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
    const std::optional<std::pair<Reason, Sentence>> why = reason(task, pendingMerge, me);
    if (!why)
        return std::nullopt;
    return Waiting{task, why->first, sentence(task, why->second)};
}

std::optional<std::pair<GoalOverviewSections::Reason, GoalOverviewSections::Sentence>> GoalOverviewSections::reason(const ZezuzozTask& task,
                                                                                                                   bool pendingMerge, const Agent& me)
{
    if (task.hand)
        return std::pair{Reason::hand, Sentence::hand};
    if (!task.needsYou && !pendingMerge)
        return std::nullopt;
    if (task.question)
        return std::pair{Reason::question, Sentence::question};
    if (task.state == TaskState::reviewing && pendingMerge)
        return std::pair{Reason::review, Sentence::readyToMerge};
    if (task.state == TaskState::awaitingApproval)
        return std::pair{Reason::approval, asksMe(task, me) ? Sentence::reviewAsked : Sentence::approval};
    return std::pair{Reason::review, Sentence::signOff};
}

std::string GoalOverviewSections::sentence(const ZezuzozTask& task, Sentence sentence)
{
    const auto version = [&task] { return std::to_string(task.planVersion); };
    switch (sentence) {
    case Sentence::hand: return task.hand ? handSentence(*task.hand) : std::string();
    case Sentence::question: return task.question.value_or(std::string());
    case Sentence::readyToMerge: return "Proven, reviewed and green: ready for you to merge";
    case Sentence::reviewAsked: return "Your review is requested · plan v" + version();
    case Sentence::approval: return "Plan v" + version() + " is ready for your approval";
    case Sentence::signOff: return task.detail.empty() ? std::string("Waiting for your sign-off") : task.detail;
    }
    return std::string();
}

std::optional<std::pair<int, int>> GoalOverviewSections::steps(const ZezuzozTask& task)
{
    if (std::ranges::none_of(task.plan, [](const PlanStep& step) { return step.progress.has_value(); }))
        return std::nullopt;
    const auto done = std::ranges::count_if(task.plan, [](const PlanStep& step) { return step.progress == PlanStep::Progress::done; });
    return std::pair{int(done), int(task.plan.size())};
}

// The grouping places the tasks; the lists then take the tasks out of `tasks` in its order.
GoalOverviewSections::GoalOverviewSections(std::vector<ZezuzozTask> tasks, int today, const PendingMerge& pendingMerge, const Agent& me)
{
    std::vector<const ZezuzozTask*> pointers;
    pointers.reserve(tasks.size());
    std::unordered_map<std::string, std::size_t> indexes;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        pointers.push_back(&tasks[i]);
        indexes.emplace(tasks[i].id, i);
    }
    OverviewGrouping grouping;
    grouping.regroup(pointers, {today, pendingMerge, me});
    const auto taken = [&](const std::string& id) -> ZezuzozTask& { return tasks[indexes.at(id)]; };
    for (const std::string& id : grouping.ids(OverviewGrouping::List::needsYou)) {
        const OverviewGrouping::Wait& wait = *grouping.wait(id);
        ZezuzozTask& task = taken(id);
        std::string why = sentence(task, wait.sentence);
        needsYou.push_back(Waiting{std::move(task), wait.reason, std::move(why)});
    }
    const auto fill = [&](std::vector<ZezuzozTask>& list, OverviewGrouping::List from) {
        for (const std::string& id : grouping.ids(from))
            list.push_back(std::move(taken(id)));
    };
    fill(drafts, OverviewGrouping::List::drafts);
    fill(queued, OverviewGrouping::List::queued);
    fill(planning, OverviewGrouping::List::planning);
    fill(inMotion, OverviewGrouping::List::inMotion);
    fill(recentlyLanded, OverviewGrouping::List::recentlyLanded);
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
