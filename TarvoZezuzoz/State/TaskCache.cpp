#include <TarvoZezuzoz/State/TaskCache.h>

#include <TarvoZezuzoz/Models/Inbox.h>

void TaskCache::sync(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision, bool live)
{
    const std::pair builtFor{revision, live};
    if (m_builtFor == builtFor && m_index.size() <= tasks.size())
        return;
    m_index.clear();
    for (std::size_t i = 0; i < tasks.size(); ++i)
        m_index.try_emplace(tasks[i].id, i);
    m_builtFor = builtFor;
    m_inbox.reset();
    m_handRaises.reset();
}

void TaskCache::follow(const ListChanges& changes, std::uint64_t revision, bool live)
{
    const bool inPlace = !changes.reset && !changes.reordered && changes.added.empty() && changes.removed.empty();
    if (!inPlace || !m_builtFor || *m_builtFor != std::pair{revision - 1, live})
        return;
    m_builtFor = std::pair{revision, live};
    m_inbox.reset();
    m_handRaises.reset();
}

std::optional<std::size_t> TaskCache::index(std::string_view id) const
{
    const auto found = m_index.find(std::string(id));
    if (found == m_index.end())
        return std::nullopt;
    return found->second;
}

const std::vector<InboxItem>& TaskCache::inbox(const std::vector<ZezuzozTask>& tasks, const Agent& me,
                                               const std::set<std::string>& dismissed)
{
    if (!m_inbox || !m_inbox->madeFor(me, dismissed, std::nullopt))
        m_inbox = CachedInbox{me.name, me.github, dismissed, std::nullopt, Inbox::live(tasks, me, dismissed)};
    return m_inbox->items;
}

const std::vector<InboxItem>& TaskCache::demoInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples,
                                                   const Agent& me, const std::set<std::string>& dismissed, Inbox::DemoSwitches switches)
{
    if (m_inbox && m_inbox->madeFor(me, dismissed, switches))
        return m_inbox->items;
    const auto lookup = [this, &tasks](const std::string& id) -> const ZezuzozTask* {
        const std::optional<std::size_t> at = index(id);
        return at && *at < tasks.size() && tasks[*at].id == id ? &tasks[*at] : taskWithID(tasks, id);
    };
    m_inbox = CachedInbox{me.name, me.github, dismissed, switches, Inbox::demo(tasks, samples, me, dismissed, switches, lookup)};
    return m_inbox->items;
}

bool TaskCache::CachedInbox::madeFor(const Agent& me, const std::set<std::string>& dismissedNow,
                                     std::optional<Inbox::DemoSwitches> demoNow) const
{
    return name == me.name && login == me.github && dismissed == dismissedNow && demo == demoNow;
}

const std::vector<std::size_t>& TaskCache::handRaises(const std::vector<ZezuzozTask>& tasks)
{
    if (!m_handRaises) {
        m_handRaises.emplace();
        for (std::size_t i = 0; i < tasks.size(); ++i)
            if (tasks[i].hand)
                m_handRaises->push_back(i);
    }
    return *m_handRaises;
}
