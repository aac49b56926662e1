#include <TarvoZezuzoz/State/GoalTaskPositions.h>

#include <algorithm>

const std::vector<std::size_t>& GoalTaskPositions::of(std::string_view goalID, const std::vector<ZezuzozTask>& tasks,
                                                      std::uint64_t revision, bool live)
{
    const std::pair builtFor{revision, live};
    // A list replaced without a new revision holds another number of tasks than were placed.
    if (m_builtFor != builtFor || m_goalOf.size() != tasks.size()) {
        rebuild(tasks);
        m_builtFor = builtFor;
    }
    static const std::vector<std::size_t> none;
    const auto found = m_goalNumbers.find(goalID);
    return found == m_goalNumbers.end() ? none : m_positions[found->second];
}

void GoalTaskPositions::follow(const ListChanges& changes, const std::vector<ZezuzozTask>& tasks, std::uint64_t revision, bool live,
                               const PositionOf& positionOf)
{
    if (m_builtFor == std::pair{revision, live})
        return;
    const bool inPlace = !changes.reset && !changes.reordered && changes.added.empty() && changes.removed.empty();
    if (changes.reset) {
        // A whole new list (a snapshot) is placed at once, in the pass that applied it, which is short;
        // left to the first read, it lengthened the pass that builds the goal page a person waits on.
        rebuild(tasks);
        m_builtFor = std::pair{revision, live};
        return;
    }
    if (!inPlace || !m_builtFor || *m_builtFor != std::pair{revision - 1, live} || m_goalOf.size() != tasks.size()) {
        m_builtFor.reset();
        return;
    }
    for (const std::string& id : changes.updated) {
        const std::optional<std::size_t> at = positionOf(id);
        if (!at || *at >= tasks.size() || tasks[*at].id != id) {
            m_builtFor.reset();
            return;
        }
        const std::uint32_t goal = numberOf(tasks[*at].goalID);
        const std::uint32_t was = m_goalOf[*at];
        if (goal == was)
            continue;
        std::vector<std::size_t>& from = m_positions[was];
        from.erase(std::ranges::lower_bound(from, *at));
        std::vector<std::size_t>& to = m_positions[goal];
        to.insert(std::ranges::lower_bound(to, *at), *at);
        m_goalOf[*at] = goal;
    }
    m_builtFor = std::pair{revision, live};
}

void GoalTaskPositions::rebuild(const std::vector<ZezuzozTask>& tasks)
{
    m_goalNumbers.clear();
    m_positions.clear();
    m_goalOf.clear();
    m_goalOf.reserve(tasks.size());
    for (std::size_t position = 0; position < tasks.size(); ++position) {
        const std::uint32_t goal = numberOf(tasks[position].goalID);
        m_goalOf.push_back(goal);
        m_positions[goal].push_back(position);
    }
}

std::uint32_t GoalTaskPositions::numberOf(const std::string& goalID)
{
    const auto [found, added] = m_goalNumbers.try_emplace(goalID, static_cast<std::uint32_t>(m_positions.size()));
    if (added)
        m_positions.emplace_back();
    return found->second;
}
