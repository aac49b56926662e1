#include <TarvoZezuzoz/Models/Palette/PaletteTaskSearch.h>

#include <cstddef>

namespace {

Wire::TaskState wireState(TaskState state)
{
    return Wire::TaskState::allCases()[static_cast<std::size_t>(state)];
}

} // namespace

void PaletteTaskSearch::sync(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision)
{
    if (m_revision == revision && m_shadow.size() == tasks.size())
        return;
    m_revision = revision;
    m_shadow.clear();
    m_shadow.reserve(tasks.size());
    for (const ZezuzozTask& task : tasks) {
        Wire::Task& shadow = m_shadow.emplace_back();
        shadow.id = task.id;
        // The index asks for a goal's display name by the task's goal; the shadow carries the name.
        shadow.goal = task.goalName;
        shadow.title = task.title;
        shadow.state = wireState(task.state);
    }
    m_index.sync(m_shadow, [](const std::string& name) { return name; });
}

std::vector<CommandPaletteModel::RankedTask> PaletteTaskSearch::rank(const std::vector<std::string>& words)
{
    std::string query;
    for (const std::string& word : words) {
        if (!query.empty())
            query += ' ';
        query += word;
    }
    std::vector<CommandPaletteModel::RankedTask> ranked;
    const auto found = m_index.search(query);
    ranked.reserve(found.size());
    for (const auto& [task, score] : found)
        ranked.push_back({static_cast<std::size_t>(task - m_shadow.data()), score});
    return ranked;
}

CommandPaletteModel::TaskRanker PaletteTaskSearch::ranker()
{
    return [this](const std::vector<std::string>& words) { return rank(words); };
}
