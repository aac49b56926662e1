#include <TarvoZezuzoz/State/TaskCache.h>

#include <TarvoZezuzoz/Models/Inbox/Inbox.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

namespace {

// Past this many tasks changed at once, building the inbox whole costs less than placing each
// task's items into it one by one.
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
    if (!m_inbox)
        return;
    for (const std::vector<std::string>* ids : {&changes.added, &changes.removed, &changes.updated})
        m_changedTasks.insert(ids->begin(), ids->end());
}

std::optional<std::size_t> TaskCache::index(std::string_view id) const
{
    const auto found = m_index.find(id);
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
    return keptInbox(tasks, {}, me, dismissed, std::nullopt);
}

InboxItems TaskCache::demoInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                                const std::set<std::string>& dismissed, Inbox::DemoSwitches switches)
{
    return keptInbox(tasks, samples, me, dismissed, switches);
}

InboxItems TaskCache::keptInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                                const std::set<std::string>& dismissed, const std::optional<Inbox::DemoSwitches>& switches)
{
    const std::uint64_t revision = m_builtFor ? m_builtFor->first : 0;
    const bool samePerson = m_inbox && m_inbox->madeFor(me, switches);
    if (samePerson && m_inbox->revision == revision && m_inbox->dismissed == dismissed)
        return m_inbox->items;
    // Items are placed by their task's position, so each task must have a position of its own.
    const bool followable = samePerson && m_inbox->followsTasks && !(switches && switches->teamOnly) &&
                            m_index.size() == tasks.size() && (switches || followsDismissed(dismissed)) &&
                            m_changedTasks.size() <= mostTasksFollowed;
    if (followable && switches)
        updateDemoInbox(tasks, samples, me, dismissed);
    else if (followable)
        updateLiveInbox(tasks, me, dismissed);
    else if (switches)
        buildDemoInbox(tasks, samples, me, dismissed, *switches);
    else
        buildLiveInbox(tasks, me, dismissed);
    numberMadeItems();
    m_inbox->revision = revision;
    m_changedTasks.clear();
    return m_inbox->items;
}

// The items made for this read get serials of their own; the items kept keep theirs, so that a
// screen showing the list after a change tells the few items made again from the thousands kept
// without comparing their texts.
void TaskCache::numberMadeItems()
{
    for (InboxItem& item : *m_inbox->items)
        if (item.serial == 0)
            item.serial = ++m_lastSerial;
}

// A mention dismissed since the inbox was made changes the items of the tasks it was on, which are
// followed as changed. A mention brought back is on a task the inbox no longer names, so the
// inbox is built whole.
bool TaskCache::followsDismissed(const std::set<std::string>& dismissed)
{
    const std::set<std::string>& before = m_inbox->dismissed;
    if (!std::ranges::includes(dismissed, before))
        return false;
    if (dismissed.size() == before.size())
        return true;
    std::set<std::string> added;
    std::ranges::set_difference(dismissed, before, std::inserter(added, added.end()));
    // Mentions are dismissed by their id before repeats are numbered: the kind and the comment.
    const std::string mention = std::string(name(InboxItem::Kind::mention)) + "-";
    for (const InboxItem& item : *m_inbox->items)
        if (item.kind == InboxItem::Kind::mention && item.commentID && added.contains(mention + *item.commentID))
            m_changedTasks.insert(item.taskID);
    return true;
}

void TaskCache::buildLiveInbox(const std::vector<ZezuzozTask>& tasks, const Agent& me, const std::set<std::string>& dismissed)
{
    Inbox::LiveInbox built = Inbox::liveInbox(tasks, me, dismissed);
    m_inbox = CachedInbox{me.name,  me.github, dismissed, std::nullopt, std::make_shared<std::vector<InboxItem>>(std::move(built.items)),
                          0,        built.requests, m_index.size() == tasks.size()};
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

// With every task at a position of its own no request, question, failing check or automatic
// review repeats another: only a mention can, by its comment, so the items are numbered again only
// when mentions came or went.
void TaskCache::updateLiveInbox(const std::vector<ZezuzozTask>& tasks, const Agent& me, const std::set<std::string>& dismissed)
{
    const bool mentionsMoved = replaceChangedItems(tasks, [&me, &dismissed](const ZezuzozTask& task) {
        return Inbox::liveTaskItems(task, me, dismissed);
    });
    if (mentionsMoved)
        numberRepeats(*m_inbox->items);
    m_inbox->dismissed = dismissed;
}

// The few sample items after the requests (none with the switch for requests only) are judged
// again. With every task at a position of its own no request repeats another, so only the
// samples need numbering.
void TaskCache::updateDemoInbox(const std::vector<ZezuzozTask>& tasks, const std::vector<InboxItem>& samples, const Agent& me,
                                const std::set<std::string>& dismissed)
{
    replaceChangedItems(tasks, [&me](const ZezuzozTask& task) {
        Inbox::TaskItems made;
        if (std::optional<InboxItem> request = Inbox::demoRequest(task, me))
            made.requests.push_back(std::move(*request));
        return made;
    }, false);
    m_inbox->dismissed = dismissed;
    if (m_inbox->demo->empty)
        return;
    const auto lookup = [this, &tasks](const std::string& id) { return find(tasks, id); };
    const auto requested = [&lookup, &me](const std::string& id) {
        const ZezuzozTask* task = lookup(id);
        return task && Inbox::demoRequest(*task, me).has_value();
    };
    std::vector<InboxItem> held = Inbox::demoSamples(samples, me, dismissed, requested, lookup);
    numberRepeats(held);
    std::vector<InboxItem>& items = *m_inbox->items;
    items.insert(items.end(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
}

// The items of the runs from the start to `end` whose task did not change, the rest dropped. The
// list its readers hold stays as they read it: the items kept are then copied to a list of its own,
// in one pass rather than a copy of all of them and a second pass that closes the gaps.
std::vector<InboxItem>& TaskCache::keptItems(std::size_t end, const std::function<bool(const InboxItem&)>& changed)
{
    std::vector<InboxItem>& held = *m_inbox->items;
    std::size_t& requests = m_inbox->requests;
    const auto requestsEnd = held.begin() + std::ptrdiff_t(requests);
    const auto runsEnd = held.begin() + std::ptrdiff_t(end);
    if (m_inbox->items.use_count() > 1) {
        auto kept = std::make_shared<std::vector<InboxItem>>();
        kept->reserve(end);
        std::copy_if(held.begin(), requestsEnd, std::back_inserter(*kept), std::not_fn(changed));
        requests = kept->size();
        std::copy_if(requestsEnd, runsEnd, std::back_inserter(*kept), std::not_fn(changed));
        m_inbox->items = std::move(kept);
        return *m_inbox->items;
    }
    held.erase(runsEnd, held.end());
    const auto requestsKept = std::remove_if(held.begin(), requestsEnd, changed);
    const auto restKept = std::remove_if(requestsEnd, held.end(), changed);
    held.erase(requestsKept == requestsEnd ? restKept : std::move(requestsEnd, restKept, requestsKept), held.end());
    requests = std::size_t(requestsKept - held.begin());
    return held;
}

// The changed tasks' items are taken out of both runs of the inbox, the requests that lead it and
// the rest after them (all of it but the requests when `keepsRest` is false), each in task order;
// then the items each changed task still listed gives now are put in at its task's place in each
// run. True when a mention was taken out or put in.
bool TaskCache::replaceChangedItems(const std::vector<ZezuzozTask>& tasks, const ItemsOf& itemsOf, bool keepsRest)
{
    bool mentions = false;
    const auto changed = [this, &mentions](const InboxItem& item) {
        if (!m_changedTasks.contains(item.taskID))
            return false;
        mentions = mentions || item.kind == InboxItem::Kind::mention;
        return true;
    };
    std::vector<InboxItem>& items = keptItems(keepsRest ? m_inbox->items->size() : m_inbox->requests, changed);
    std::size_t& requests = m_inbox->requests;
    const auto positionOf = [this](const InboxItem& item) { return *index(item.taskID); };
    for (const std::string& id : m_changedTasks) {
        const std::optional<std::size_t> at = index(id);
        if (!at)
            continue;
        Inbox::TaskItems made = itemsOf(tasks[*at]);
        mentions = mentions || std::ranges::any_of(made.rest, [](const InboxItem& item) { return item.kind == InboxItem::Kind::mention; });
        const auto requestPlace = std::ranges::lower_bound(items.begin(), items.begin() + std::ptrdiff_t(requests), *at, {}, positionOf);
        items.insert(requestPlace, std::make_move_iterator(made.requests.begin()), std::make_move_iterator(made.requests.end()));
        requests += made.requests.size();
        const auto restPlace = std::ranges::lower_bound(items.begin() + std::ptrdiff_t(requests), items.end(), *at, {}, positionOf);
        items.insert(restPlace, std::make_move_iterator(made.rest.begin()), std::make_move_iterator(made.rest.end()));
    }
    return mentions;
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
