#include <TarvoZezuzoz/Models/Palette/CommandPalette.h>

#include <TarvoKit/Client/SearchRank.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

std::string PaletteSection::title() const
{
    static constexpr std::array<std::string_view, 10> titles{"This task", "Recent", "Tasks", "Docs", "Goals", "Go to",
        "Actions", "Factories", "Settings", "Move to goal"};
    std::string text(titles[static_cast<std::size_t>(kind)]);
    if (taskID) {
        text += " · ";
        text += *taskID;
    }
    return text;
}

namespace CommandPaletteModel {

TaskFacts TaskFacts::of(const ZezuzozTask& task)
{
    return {task.state, task.goalName, task.owner.github ? std::string_view(*task.owner.github) : std::string_view()};
}

namespace {

using Scored = std::vector<std::pair<PaletteItem, std::int64_t>>;

constexpr std::size_t recentShown = 5;
constexpr std::size_t tasksShown = 8;

std::size_t cap(PaletteSection::Kind kind)
{
    switch (kind) {
    case PaletteSection::Kind::thisTask:
        return 30;
    case PaletteSection::Kind::tasks:
        return tasksShown;
    default:
        return 5;
    }
}

std::string_view caseName(TaskState state)
{
    static constexpr std::array<std::string_view, 9> names{"drafting", "planning", "awaitingapproval", "backlog",
        "building", "reviewing", "merged", "cancelled", "closed"};
    return names[static_cast<std::size_t>(state)];
}

bool isFinished(const ZezuzozTask& task)
{
    return task.state == TaskState::merged || task.state == TaskState::cancelled || task.state == TaskState::closed;
}

// Lower case, letters and numbers only: "Awaiting approval" reads "awaitingapproval".
std::string squash(std::string_view text)
{
    QString kept;
    for (const QChar c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower())
        if (c.isLetterOrNumber())
            kept += c;
    return kept.toStdString();
}

// The query's filters squashed once, and each goal name squashed once, for a pass over many tasks.
class TaskFilter {
public:
    TaskFilter(const Query& query, const Agent& me) : m_query(query), m_me(me)
    {
        if (query.goalFilter)
            m_goal = squash(*query.goalFilter);
        if (query.stateFilter) {
            const std::string wanted = squash(*query.stateFilter);
            for (const TaskState state : allTaskStates)
                m_states[static_cast<std::size_t>(state)] =
                    squash(label(state)).starts_with(wanted) || caseName(state).starts_with(wanted);
        }
    }

    bool passes(const TaskFacts& task)
    {
        if (m_query.mineOnly && !ownedByMe(task.ownerHandle))
            return false;
        if (m_query.stateFilter && !m_states[static_cast<std::size_t>(task.state)])
            return false;
        if (m_query.goalFilter) {
            auto found = m_goals.find(task.goalName);
            if (found == m_goals.end())
                found = m_goals.emplace(std::string(task.goalName), squash(task.goalName).find(m_goal) != std::string::npos).first;
            if (!found->second)
                return false;
        }
        return true;
    }

    bool passes(const ZezuzozTask& task) { return passes(TaskFacts::of(task)); }

private:
    // As `isSameMember` tells an owner from the signed-in person: by a handle both have.
    bool ownedByMe(std::string_view handle) const { return m_me.github && !handle.empty() && handle == *m_me.github; }

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    const Query& m_query;
    const Agent& m_me;
    std::string m_goal;
    std::array<bool, 9> m_states{};
    std::unordered_map<std::string, bool, NameHash, std::equal_to<>> m_goals;
};

std::optional<std::int64_t> score(const std::vector<std::string>& words, std::string_view text,
                                  const std::vector<std::string_view>& also = {})
{
    return SearchRank::score(words, {text}, also);
}

void add(Scored& scored, PaletteItem item, std::optional<std::int64_t> value)
{
    if (value)
        scored.emplace_back(std::move(item), *value);
}

Scored taskCandidates(const Query& query, const std::vector<ZezuzozTask>& tasks, const Agent& me, const TaskRanker& rankTasks)
{
    Scored scored;
    TaskFilter filter(query, me);
    if (rankTasks && !query.words.empty()) {
        // The first that pass the filters are the section, whatever follows them.
        const TaskKeep passes = [&](const TaskFacts& facts) { return filter.passes(facts); };
        for (const RankedTask& ranked : rankTasks(query.words, tasksShown, passes))
            scored.emplace_back(PaletteItem::task(tasks[ranked.position].id), ranked.score);
        return scored;
    }
    // Without words every task that passes scores alike, unfinished ones first: the first few of
    // each kind are all the section can show.
    std::array<std::size_t, 2> alike{};
    const std::size_t read = query.words.empty() ? tasks.size() : std::min(tasks.size(), tasksScoredUnranked);
    for (const ZezuzozTask& task : std::span(tasks).first(read)) {
        if (query.words.empty() && alike[0] == tasksShown && alike[1] == tasksShown)
            break;
        if (!filter.passes(task))
            continue;
        if (query.words.empty()) {
            const std::size_t unfinished = isFinished(task) ? 0 : 1;
            if (alike[unfinished]++ < tasksShown)
                scored.emplace_back(PaletteItem::task(task.id), static_cast<std::int64_t>(unfinished));
        } else {
            add(scored, PaletteItem::task(task.id),
                SearchRank::taskScore(query.words, task.id, task.title, task.goalName, label(task.state), isFinished(task)));
        }
    }
    return scored;
}

std::vector<std::pair<PaletteSection::Kind, Scored>> searchCandidates(const Query& query, const std::vector<ZezuzozTask>& tasks,
                                                                      const Candidates& from)
{
    using Kind = PaletteSection::Kind;
    const auto& words = query.words;
    const bool plain = !query.goalFilter && !query.stateFilter && !query.mineOnly;
    std::vector<std::pair<Kind, Scored>> sections;
    Scored thisTask;
    if (plain && from.openTask)
        for (const TaskAction action : from.openTask->actions)
            add(thisTask, PaletteItem::taskAction(from.openTask->taskID, action), score(words, title(action), keywords(action)));
    sections.emplace_back(Kind::thisTask, std::move(thisTask));
    sections.emplace_back(Kind::tasks, taskCandidates(query, tasks, from.me, from.rankTasks));
    if (!plain)
        return sections;
    Scored docs, goals, pages, actions, factories, settings;
    for (const PaletteDoc& doc : from.docs) {
        const std::string goal = doc.goal.value_or("");
        add(docs, PaletteItem::doc(doc.id), score(words, doc.title, {goal, "doc", "plan"}));
    }
    for (const PaletteGoal& goal : from.goals)
        add(goals, PaletteItem::goal(goal.id, goal.name), score(words, goal.name));
    for (const PalettePage& page : from.pages) {
        const std::vector<std::string_view> extra(page.keywords.begin(), page.keywords.end());
        add(pages, PaletteItem::page(page), score(words, page.title, extra));
    }
    for (const PaletteAction action : from.actions)
        add(actions, PaletteItem::action(action), score(words, title(action), keywords(action)));
    for (const PaletteZezuzoz& factory : from.factories) {
        std::string switchTo = "Switch to ";
        switchTo += factory.name;
        add(factories, PaletteItem::zezuzoz(factory.id), score(words, switchTo, {"zezuzoz", "org"}));
    }
    for (const PaletteSettingsPane& pane : from.panes)
        add(settings, PaletteItem::settingsPane(pane), score(words, pane.title, {"settings", "preferences"}));
    sections.emplace_back(Kind::docs, std::move(docs));
    sections.emplace_back(Kind::goals, std::move(goals));
    sections.emplace_back(Kind::pages, std::move(pages));
    sections.emplace_back(Kind::actions, std::move(actions));
    sections.emplace_back(Kind::factories, std::move(factories));
    sections.emplace_back(Kind::settings, std::move(settings));
    return sections;
}

std::vector<PaletteSection> ranked(std::vector<std::pair<PaletteSection::Kind, Scored>> candidates,
                                   const std::optional<OpenTask>& openTask)
{
    std::vector<std::pair<PaletteSection, std::int64_t>> sections;
    for (auto& [kind, scored] : candidates) {
        if (scored.empty())
            continue;
        auto order = SearchRank::ranked(std::move(scored));
        PaletteSection section{kind, {}, std::nullopt};
        for (std::size_t i = 0; i < order.size() && i < cap(kind); ++i)
            section.items.push_back(std::move(order[i].item));
        if (kind == PaletteSection::Kind::thisTask && openTask)
            section.taskID = openTask->taskID;
        sections.emplace_back(std::move(section), order.front().score);
    }
    std::stable_sort(sections.begin(), sections.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<PaletteSection> result;
    for (auto& [section, best] : sections)
        result.push_back(std::move(section));
    return result;
}

bool needsPerson(const ZezuzozTask& task)
{
    return task.needsYou || task.hand.has_value();
}

std::vector<PaletteSection> defaults(const std::vector<ZezuzozTask>& tasks, const Candidates& from)
{
    using Kind = PaletteSection::Kind;
    const std::optional<std::string> open = from.openTask ? std::optional(from.openTask->taskID) : std::nullopt;
    std::vector<PaletteItem> recent;
    for (const PaletteItem& item : from.recent) {
        if (item.kind == PaletteItem::Kind::task && item.id == open)
            continue;
        if (std::ranges::find(recent, item) == recent.end())
            recent.push_back(item);
    }
    if (recent.size() > recentShown)
        recent.resize(recentShown);
    std::vector<const ZezuzozTask*> candidates;
    for (const ZezuzozTask& task : tasks)
        if (!isFinished(task) && task.id != open && std::ranges::find(recent, PaletteItem::task(task.id)) == recent.end())
            candidates.push_back(&task);
    std::stable_partition(candidates.begin(), candidates.end(), [](const ZezuzozTask* task) { return needsPerson(*task); });
    std::vector<PaletteItem> taskItems;
    for (std::size_t i = 0; i < candidates.size() && i < tasksShown; ++i)
        taskItems.push_back(PaletteItem::task(candidates[i]->id));
    std::vector<PaletteItem> actions;
    for (const PaletteAction action : from.actions)
        if (action == PaletteAction::newTask || action == PaletteAction::newGoal || action == PaletteAction::settings)
            actions.push_back(PaletteItem::action(action));
    std::vector<PaletteSection> sections;
    if (from.openTask && !from.openTask->actions.empty()) {
        PaletteSection thisTask{Kind::thisTask, {}, from.openTask->taskID};
        for (const TaskAction action : from.openTask->actions)
            thisTask.items.push_back(PaletteItem::taskAction(from.openTask->taskID, action));
        sections.push_back(std::move(thisTask));
    }
    for (auto& [kind, items] : {std::pair(Kind::recent, recent), std::pair(Kind::tasks, taskItems), std::pair(Kind::actions, actions)})
        if (!items.empty())
            sections.push_back(PaletteSection{kind, items, std::nullopt});
    return sections;
}

} // namespace

Query parse(std::string_view text)
{
    // Every space of Unicode parts words, a no-break space pasted from a page included: without the
    // Unicode option the expression's spaces are only ASCII ones.
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    Query query;
    const QStringList pieces =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().split(spaces, Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const std::string word = piece.toStdString();
        if (piece.startsWith(QStringLiteral("goal:")) && piece.size() > 5)
            query.goalFilter = piece.mid(5).toStdString();
        else if (piece.startsWith(QStringLiteral("state:")) && piece.size() > 6)
            query.stateFilter = piece.mid(6).toStdString();
        else if (word == "mine")
            query.mineOnly = true;
        else
            query.words.push_back(word);
    }
    return query;
}

std::vector<PaletteSection> results(std::string_view text, const std::vector<ZezuzozTask>& tasks, const Candidates& candidates)
{
    const Query query = parse(text);
    if (query.isEmpty())
        return defaults(tasks, candidates);
    return ranked(searchCandidates(query, tasks, candidates), candidates.openTask);
}

std::vector<PaletteSection> moveTargets(std::string_view text, const std::string& taskID, const std::vector<PaletteGoal>& goals)
{
    const Query query = parse(text);
    PaletteSection section{PaletteSection::Kind::moveTargets, {}, taskID};
    for (const PaletteGoal& goal : goals)
        if (query.words.empty() || score(query.words, goal.name))
            section.items.push_back(PaletteItem::moveTarget(taskID, goal.id));
    if (section.items.empty())
        return {};
    return {section};
}

std::vector<PaletteItem> flatten(const std::vector<PaletteSection>& sections)
{
    std::vector<PaletteItem> items;
    for (const PaletteSection& section : sections)
        items.insert(items.end(), section.items.begin(), section.items.end());
    return items;
}

} // namespace CommandPaletteModel
