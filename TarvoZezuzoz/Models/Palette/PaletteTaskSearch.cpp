#include <TarvoZezuzoz/Models/Palette/PaletteTaskSearch.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace {

Wire::TaskState wireState(TaskState state)
{
    return Wire::TaskState::allCases()[static_cast<std::size_t>(state)];
}

// The index asks for a goal's display name by the task's goal; the shadow carries the name.
std::string sameName(const std::string& name)
{
    return name;
}

std::string ownerOf(const ZezuzozTask& task)
{
    return task.owner.github.value_or(std::string());
}

// What the index reads of a task beside its id, and what the filters read.
void copyShown(const ZezuzozTask& task, PaletteTaskSearch::Shadow& shadow)
{
    shadow.goal = task.goalName;
    shadow.title = task.title;
    shadow.state = wireState(task.state);
    shadow.owner = ownerOf(task);
}

bool shows(const PaletteTaskSearch::Shadow& shadow, const ZezuzozTask& task)
{
    return shadow.title == task.title && shadow.goal == task.goalName && shadow.state == wireState(task.state) &&
           shadow.owner == (task.owner.github ? std::string_view(*task.owner.github) : std::string_view());
}

} // namespace

std::vector<PaletteTaskSearch::Shown> PaletteTaskSearch::shownOf(const std::vector<ZezuzozTask>& tasks)
{
    std::vector<Shown> shown;
    addShown(tasks, shown, tasks.size());
    return shown;
}

void PaletteTaskSearch::addShown(const std::vector<ZezuzozTask>& tasks, std::vector<Shown>& shown, std::size_t most)
{
    shown.reserve(tasks.size());
    const std::size_t end = shown.size() + std::min(most, tasks.size() - std::min(shown.size(), tasks.size()));
    for (std::size_t position = shown.size(); position < end; ++position) {
        const ZezuzozTask& task = tasks[position];
        shown.push_back({task.id, task.title, task.goalName, task.state, ownerOf(task)});
    }
}

PaletteTaskSearch PaletteTaskSearch::built(std::vector<Shown> shown, std::uint64_t revision)
{
    PaletteTaskSearch search;
    search.rebuild(std::move(shown));
    search.m_revision = revision;
    return search;
}

bool PaletteTaskSearch::adopt(PaletteTaskSearch&& built, std::uint64_t current)
{
    // What was told since the copy serves this search only: it goes whether the search is taken or not.
    std::optional<Told> since = std::exchange(m_sinceCopy, std::nullopt);
    if (!built.m_revision || m_revision == current)
        return false;
    if (*built.m_revision == current)
        since.reset();
    else if (!since || since->from != *built.m_revision || since->to != current)
        return false;
    *this = std::move(built);
    m_told = std::move(since);
    return true;
}

void PaletteTaskSearch::copyTaken(std::uint64_t revision)
{
    m_sinceCopy = Told{revision, revision, {}};
}

bool PaletteTaskSearch::copyStale() const
{
    return !m_sinceCopy;
}

bool PaletteTaskSearch::needsRebuild() const
{
    return !m_revision || m_reshaped;
}

std::optional<std::uint64_t> PaletteTaskSearch::revision() const
{
    return m_revision;
}

void PaletteTaskSearch::sync(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision)
{
    if (m_revision == revision && m_shadow.size() == tasks.size())
        return;
    if (!followTold(tasks, revision) && !followInPlace(tasks))
        rebuild(shownOf(tasks));
    m_revision = revision;
    m_told.reset();
    m_untold = false;
    m_reshaped = false;
}

void PaletteTaskSearch::follow(const ListChanges& changes, std::uint64_t revision)
{
    const bool reshapes = changes.reset || changes.reordered || !changes.added.empty() || !changes.removed.empty();
    m_reshaped = m_reshaped || reshapes;
    if (reshapes) {
        m_sinceCopy.reset();
    } else if (m_sinceCopy) {
        m_sinceCopy->to = revision;
        m_sinceCopy->updated.insert(m_sinceCopy->updated.end(), changes.updated.begin(), changes.updated.end());
    }
    if (m_untold)
        return;
    if (reshapes || !m_revision) {
        m_told.reset();
        m_untold = true;
        return;
    }
    if (!m_told)
        m_told = Told{*m_revision, revision, {}};
    m_told->to = revision;
    m_told->updated.insert(m_told->updated.end(), changes.updated.begin(), changes.updated.end());
    // Told more often than there are tasks while nobody searched: comparing them all is as cheap,
    // and the ids need not be kept.
    if (m_told->updated.size() > m_shadow.size()) {
        m_told.reset();
        m_untold = true;
    }
}

// Only the tasks told as updated are looked at, so a change costs nothing that grows with the list.
bool PaletteTaskSearch::followTold(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision)
{
    if (m_untold || m_idsRepeat || !m_told || m_told->from != m_revision || m_told->to != revision || m_shadow.size() != tasks.size())
        return false;
    for (const std::string& id : m_told->updated) {
        const auto found = m_positions.find(id);
        if (found == m_positions.end() || found->second >= tasks.size() || tasks[found->second].id != id)
            return false;
        if (!shows(m_shadow[found->second], tasks[found->second]))
            refresh(found->second, tasks[found->second]);
    }
    return true;
}

// Comparing what each task shows is far cheaper than indexing every task again.
bool PaletteTaskSearch::followInPlace(const std::vector<ZezuzozTask>& tasks)
{
    if (m_shadow.size() != tasks.size())
        return false;
    for (std::size_t position = 0; position < tasks.size(); ++position)
        if (m_shadow[position].id != tasks[position].id)
            return false;
    for (std::size_t position = 0; position < tasks.size(); ++position)
        if (!shows(m_shadow[position], tasks[position]))
            refresh(position, tasks[position]);
    return true;
}

// The id stays, and with it the position it is found at.
void PaletteTaskSearch::refresh(std::size_t position, const ZezuzozTask& task)
{
    copyShown(task, m_shadow[position]);
    m_facts[position] = factsAt(position, task.state);
    m_index.update(position, sameName);
}

void PaletteTaskSearch::rebuild(std::vector<Shown> shown)
{
    m_shadow.clear();
    m_shadow.reserve(shown.size());
    for (Shown& task : shown) {
        Shadow& shadow = m_shadow.emplace_back();
        shadow.id = std::move(task.id);
        shadow.title = std::move(task.title);
        shadow.goal = std::move(task.goalName);
        shadow.state = wireState(task.state);
        shadow.owner = std::move(task.owner);
    }
    // Taken once the shadow is whole, as its strings then stay where they are.
    m_facts.clear();
    m_facts.reserve(shown.size());
    for (std::size_t position = 0; position < shown.size(); ++position)
        m_facts.push_back(factsAt(position, shown[position].state));
    m_positions.clear();
    m_positions.reserve(m_shadow.size());
    m_idsRepeat = false;
    for (std::size_t position = 0; position < m_shadow.size(); ++position)
        m_idsRepeat = !m_positions.try_emplace(m_shadow[position].id, position).second || m_idsRepeat;
    m_index.sync(m_shadow, sameName);
}

CommandPaletteModel::TaskFacts PaletteTaskSearch::factsAt(std::size_t position, TaskState state) const
{
    return {state, m_shadow[position].goal, m_shadow[position].owner};
}

std::vector<CommandPaletteModel::RankedTask> PaletteTaskSearch::rank(const std::vector<std::string>& words, std::size_t limit,
                                                                     const CommandPaletteModel::TaskKeep& keep)
{
    std::string query;
    for (const std::string& word : words) {
        if (!query.empty())
            query += ' ';
        query += word;
    }
    SearchRank::BasicTaskIndex<Shadow>::Keep keepTask;
    if (keep)
        keepTask = [this, &keep](const Shadow& task) { return keep(m_facts[positionOf(task)]); };
    std::vector<CommandPaletteModel::RankedTask> ranked;
    const auto found = m_index.best(query, limit, keepTask);
    ranked.reserve(found.top.size());
    for (const auto& [task, score] : found.top)
        ranked.push_back({positionOf(*task), score});
    return ranked;
}

std::size_t PaletteTaskSearch::positionOf(const Shadow& task) const
{
    return static_cast<std::size_t>(&task - m_shadow.data());
}

CommandPaletteModel::TaskRanker PaletteTaskSearch::ranker()
{
    return [this](const std::vector<std::string>& words, std::size_t limit, const CommandPaletteModel::TaskKeep& keep) {
        return rank(words, limit, keep);
    };
}
