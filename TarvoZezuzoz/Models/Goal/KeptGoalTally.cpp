#include <TarvoZezuzoz/Models/Goal/KeptGoalTally.h>

void KeptGoalTally::recount(const TaskRefs& goalTasks, GoalTaskScope scope)
{
    m_scope = std::move(scope);
    m_tally = GoalTally{};
    m_shares.clear();
    m_owners.clear();
    m_agents.clear();
    m_shares.reserve(goalTasks.size());
    for (const ZezuzozTask& task : goalTasks)
        add(task);
}

void KeptGoalTally::follow(const std::vector<std::string>& ids, const TaskNamed& taskNamed)
{
    for (const std::string& id : ids) {
        if (const auto held = m_shares.find(id); held != m_shares.end()) {
            remove(held->second);
            m_shares.erase(held);
        }
        if (const ZezuzozTask* task = taskNamed(id); task && task->goalID == m_scope.goalID)
            add(*task);
    }
}

void KeptGoalTally::add(const ZezuzozTask& task)
{
    Share share;
    share.visible = m_scope.passesFilter(task);
    share.place = GoalTally::placeOf(task);
    if (const std::string_view owner = GoalTally::ownerOf(task); !owner.empty())
        share.owner = countIn(m_owners, m_tally.owners, owner);
    if (task.agent)
        share.agent = countIn(m_agents, m_tally.agents, task.agent->name);
    ++m_tally.total;
    m_tally.visible += share.visible ? 1 : 0;
    ++m_tally.states[share.place];
    m_shares.insert_or_assign(task.id, share);
}

void KeptGoalTally::remove(const Share& share)
{
    --m_tally.total;
    m_tally.visible -= share.visible ? 1 : 0;
    --m_tally.states[share.place];
    uncountIn(m_owners, m_tally.owners, share.owner);
    uncountIn(m_agents, m_tally.agents, share.agent);
}

const std::string* KeptGoalTally::countIn(Counts& counts, std::unordered_set<std::string_view>& shown, std::string_view text)
{
    const auto [counted, first] = counts.try_emplace(std::string(text), 0);
    if (first)
        shown.insert(counted->first);
    ++counted->second;
    return &counted->first;
}

void KeptGoalTally::uncountIn(Counts& counts, std::unordered_set<std::string_view>& shown, const std::string* text)
{
    if (!text)
        return;
    const auto counted = counts.find(*text);
    if (--counted->second > 0)
        return;
    shown.erase(counted->first);
    counts.erase(counted);
}
