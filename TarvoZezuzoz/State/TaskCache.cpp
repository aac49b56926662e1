#include <TarvoZezuzoz/State/TaskCache.h>

#include <TarvoZezuzoz/Models/Inbox.h>

#include <algorithm>
#include <iterator>

namespace {

// Past this many tasks changed at once, building the sample inbox whole costs less than placing
// each task's request into it one by one.
constexpr std::size_t mostTasksFollowed = 64;

} // namespace

void TaskCache::sync(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision, bool live)
{
    const std::pair builtFor{revision, live};
    // A list replaced without a new revision, or changed in length without a change saying which
    // tasks came or went, holds another number of tasks than the index was built over.
    const bool followed = m_builtFor == builtFor && (m_indexMoved || m_indexedTasks == tasks.size());
    if (followed && !m_indexMoved)
        return;
    rebuildIndex(tasks);
    m_builtFor = builtFor;
    m_handRaises.reset();
    if (!followed) {
        m_inbox.reset();
        m_changedTasks.clear();
    }
}

void TaskCache::rebuildIndex(const std::vector<ZezuzozTask>& tasks)
{
    m_index.clear();
    m_index.reserve(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i)
        m_index.try_emplace(tasks[i].id, i);
    m_indexedTasks = tasks.size();
    m_indexMoved = false;
}

void TaskCache::follow(const ListChanges& changes, std::uint64_t revision, bool live)
{
    if (changes.reset || changes.reordered || !m_builtFor || *m_builtFor != std::pair{revision - 1, live})
        return;
    m_builtFor = std::pair{revision, live};
    m_indexMoved = m_indexMoved || !changes.added.empty() || !changes.removed.empty();
    m_handRaises.reset();
    if (!m_inbox || !m_inbox->demo) {
        m_inbox.reset();
        return;
    }
    for (const std::vector<std::string>* ids : {&changes.added, &changes.removed, &changes.updated})
        m_changedTasks.insert(ids->begin(), ids->end());
}

std::optional<std::size_t> TaskCache::index(std::string_view id) const
{
    const auto found = m_index.find(std::string(id));
    if (found == m_index.end())
        return std::nullopt;
    return found->second;
}

// A position that holds another task, or a miss in an index that leaves tasks out, means the index
// is behind the list (a list replaced without a new revision): the list itself is searched then.
// An index of every task answers a miss alone, so asking about a task that is gone (a sample
// item's) does not walk thousands of tasks.
const ZezuzozTask* TaskCache::find(const std::vector<ZezuzozTask>& tasks, std::string_view id) const
{
    const std::optional<std::size_t> at = index(id);
    if (at && *at < tasks.size() && tasks[*at].id == id)
        return &tasks[*at];
    if (!at && m_index.size() == tasks.size())
        return nullptr;
    return taskWithID(tasks, id);
}

InboxItems TaskCache::inbox(const std::vector<ZezuzozTask>& tasks, const Agent& me, const std::set<std::string>& dismissed)
{
    if (!m_inbox || !m_inbox->madeFor(me, std::nullopt) || m_inbox->dismissed != dismissed)
        m_inbox = CachedInbox{me.name, me.github, dismissed, std::nullopt,
                              std::make_shared<std::vector<InboxItem>>(Inbox::live(tasks, me, dismissed))};
    return m_inbox->items;
}

InboxItems TaskCache::demoInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                                      const std::set<std::string>& dismissed, Inbox::DemoSwitches switches)
{
    const std::uint64_t revision = m_builtFor ? m_builtFor->first : 0;
    const bool samePerson = m_inbox && m_inbox->madeFor(me, switches);
    if (samePerson && m_inbox->revision == revision && m_inbox->dismissed == dismissed)
        return m_inbox->items;
    // Requests are placed by their task's position, so each task must have a position of its own.
    const bool followable = samePerson && m_inbox->followsTasks && !switches.teamOnly && m_index.size() == tasks.size() &&
                            m_changedTasks.size() <= mostTasksFollowed;
    if (followable)
        updateDemoInbox(tasks, samples, me, dismissed);
    else
        buildDemoInbox(tasks, samples, me, dismissed, switches);
    m_inbox->revision = revision;
    m_changedTasks.clear();
    return m_inbox->items;
}

void TaskCache::buildDemoInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                               const std::set<std::string>& dismissed, Inbox::DemoSwitches switches)
{
    const auto lookup = [this, &tasks](const std::string& id) { return find(tasks, id); };
    const std::size_t requests = switches.teamOnly ? 0 : std::size_t(std::ranges::count_if(tasks, [&me](const ZezuzozTask& each) {
        return Inbox::demoRequest(each, me).has_value();
    }));
    m_inbox = CachedInbox{me.name,   me.github, dismissed, switches,
                          std::make_shared<std::vector<InboxItem>>(Inbox::demo(tasks, samples, me, dismissed, switches, lookup)),
                          0, requests, m_index.size() == tasks.size()};
}

// The requests of the changed tasks are taken out and those they make now put back at their
// task's place; the few sample items after them (none with the switch for requests only) are
// judged again. With every task at a position of its own no request repeats another, so only the
// samples need numbering.
void TaskCache::updateDemoInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                                const std::set<std::string>& dismissed)
{
    CachedInbox& kept = *m_inbox;
    if (kept.items.use_count() > 1)
        kept.items = std::make_shared<std::vector<InboxItem>>(*kept.items);
    std::vector<InboxItem>& items = *kept.items;
    const auto requestsEnd = items.begin() + std::ptrdiff_t(kept.requests);
    const auto gone = std::remove_if(items.begin(), requestsEnd, [this](const InboxItem& item) { return m_changedTasks.contains(item.taskID); });
    kept.requests = std::size_t(gone - items.begin());
    items.erase(gone, items.end());
    const auto positionOf = [this](const InboxItem& item) { return *index(item.taskID); };
    for (const std::string& id : m_changedTasks) {
        const std::optional<std::size_t> at = index(id);
        if (!at)
            continue;
        std::optional<InboxItem> request = Inbox::demoRequest(tasks[*at], me);
        if (!request)
            continue;
        const auto place = std::ranges::lower_bound(items.begin(), items.end(), *at, {}, positionOf);
        items.insert(place, std::move(*request));
        ++kept.requests;
    }
    kept.dismissed = dismissed;
    if (kept.demo->empty)
        return;
    const auto lookup = [this, &tasks](const std::string& id) { return find(tasks, id); };
    const auto requested = [&lookup, &me](const std::string& id) {
        const ZezuzozTask* task = lookup(id);
        return task && Inbox::demoRequest(*task, me).has_value();
    };
    std::vector<InboxItem> held = Inbox::demoSamples(samples, me, dismissed, requested, lookup);
    numberRepeats(held);
    items.insert(items.end(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
}

bool TaskCache::CachedInbox::madeFor(const Agent& me, const std::optional<Inbox::DemoSwitches>& demoNow) const
{
    return name == me.name && login == me.github && demo == demoNow;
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
