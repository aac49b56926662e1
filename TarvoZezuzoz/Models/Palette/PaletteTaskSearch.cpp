#include <TarvoZezuzoz/Models/Palette/PaletteTaskSearch.h>

#include <cstddef>
#include <string>
#include <string_view>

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

// What the index reads of a task, and what the filters read beside it.
void copyShown(const ZezuzozTask& task, Wire::Task& shadow)
{
    shadow.id = task.id;
    shadow.goal = task.goalName;
    shadow.title = task.title;
    shadow.state = wireState(task.state);
    shadow.owner = task.owner.github.value_or(std::string());
}

bool shows(const Wire::Task& shadow, const ZezuzozTask& task)
{
    return shadow.title == task.title && shadow.goal == task.goalName && shadow.state == wireState(task.state) &&
           shadow.owner == (task.owner.github ? std::string_view(*task.owner.github) : std::string_view());
}

} // namespace

void PaletteTaskSearch::sync(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision)
{
    if (m_revision == revision && m_shadow.size() == tasks.size())
        return;
    m_revision = revision;
    if (!followInPlace(tasks))
        rebuild(tasks);
}

// Comparing what each task shows is far cheaper than indexing every task again.
bool PaletteTaskSearch::followInPlace(const std::vector<ZezuzozTask>& tasks)
{
    if (m_shadow.size() != tasks.size())
        return false;
    for (std::size_t position = 0; position < tasks.size(); ++position)
        if (m_shadow[position].id != tasks[position].id)
            return false;
    for (std::size_t position = 0; position < tasks.size(); ++position) {
        const ZezuzozTask& task = tasks[position];
        Wire::Task& shadow = m_shadow[position];
        if (shows(shadow, task))
            continue;
        copyShown(task, shadow);
        m_facts[position] = factsAt(position, task.state);
        m_index.update(position, sameName);
    }
    return true;
}

void PaletteTaskSearch::rebuild(const std::vector<ZezuzozTask>& tasks)
{
    m_shadow.clear();
    m_shadow.reserve(tasks.size());
    for (const ZezuzozTask& task : tasks)
        copyShown(task, m_shadow.emplace_back());
    // Taken once the shadow is whole, as its strings then stay where they are.
    m_facts.clear();
    m_facts.reserve(tasks.size());
    for (std::size_t position = 0; position < tasks.size(); ++position)
        m_facts.push_back(factsAt(position, tasks[position].state));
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
    SearchRank::TaskIndex::Keep keepTask;
    if (keep)
        keepTask = [this, &keep](const Wire::Task& task) { return keep(m_facts[positionOf(task)]); };
    std::vector<CommandPaletteModel::RankedTask> ranked;
    const auto found = m_index.best(query, limit, keepTask);
    ranked.reserve(found.top.size());
    for (const auto& [task, score] : found.top)
        ranked.push_back({positionOf(*task), score});
    return ranked;
}

std::size_t PaletteTaskSearch::positionOf(const Wire::Task& task) const
{
    return static_cast<std::size_t>(&task - m_shadow.data());
}

CommandPaletteModel::TaskRanker PaletteTaskSearch::ranker()
{
    return [this](const std::vector<std::string>& words, std::size_t limit, const CommandPaletteModel::TaskKeep& keep) {
        return rank(words, limit, keep);
    };
}
