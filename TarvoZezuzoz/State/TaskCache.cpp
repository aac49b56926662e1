#include <TarvoZezuzoz/State/TaskCache.h>

void TaskCache::sync(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision, bool live)
{
    const std::pair builtFor{revision, live};
    if (m_builtFor == builtFor && m_index.size() <= tasks.size())
        return;
    m_index.clear();
    for (std::size_t i = 0; i < tasks.size(); ++i)
        m_index.try_emplace(tasks[i].id, i);
    m_builtFor = builtFor;
}

std::optional<std::size_t> TaskCache::index(std::string_view id) const
{
    const auto found = m_index.find(std::string(id));
    if (found == m_index.end())
        return std::nullopt;
    return found->second;
}
