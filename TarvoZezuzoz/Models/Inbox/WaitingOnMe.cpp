#include <TarvoZezuzoz/Models/Inbox/WaitingOnMe.h>

#include <TarvoZezuzoz/Models/Inbox/Inbox.h>

#include <algorithm>

WaitingOnMeCount& WaitingOnMeCount::operator+=(const WaitingOnMeCount& other)
{
    inboxItems += other.inboxItems;
    handRaises += other.handRaises;
    return *this;
}

WaitingOnMeCount& WaitingOnMeCount::operator-=(const WaitingOnMeCount& other)
{
    inboxItems -= other.inboxItems;
    handRaises -= other.handRaises;
    return *this;
}

bool concernsMember(const ZezuzozTask& task, const std::set<std::string>& followedGoals, const Agent& me)
{
    return isSameMember(task.owner, me) || followedGoals.contains(task.goalID);
}

WaitingOnMeCount waitingOnMe(const ZezuzozTask& task, const WaitingOnMeScope& scope)
{
    const bool inScope = scope.everyGoal || concernsMember(task, scope.followedGoals, scope.me);
    const std::vector<InboxItem> items = Inbox::liveItemsOf(task, scope.me, scope.dismissedMentions);
    WaitingOnMeCount count;
    count.inboxItems = static_cast<int>(std::ranges::count_if(items, [&](const InboxItem& item) {
        return (inScope || item.kind == InboxItem::Kind::mention) && isSameMember(item.assignee, scope.me);
    }));
    count.handRaises = task.hand && isSameMember(task.hand->assignee, scope.me) ? 1 : 0;
    return count;
}

void WaitingOnMeTally::recount(const std::vector<ZezuzozTask>& tasks, WaitingOnMeScope scope)
{
    beginRecount(std::move(scope));
    m_byTask.reserve(tasks.size());
    countSome(tasks, tasks.size());
}

void WaitingOnMeTally::beginRecount(WaitingOnMeScope scope)
{
    m_scope = std::move(scope);
    m_byTask.clear();
    m_total = {};
    m_counted = 0;
}

bool WaitingOnMeTally::countSome(const std::vector<ZezuzozTask>& tasks, std::size_t most)
{
    if (!m_counted)
        return true;
    const std::size_t end = *m_counted + std::min(most, tasks.size() - std::min(*m_counted, tasks.size()));
    for (std::size_t position = *m_counted; position < end; ++position) {
        const ZezuzozTask& task = tasks[position];
        const WaitingOnMeCount share = waitingOnMe(task, *m_scope);
        m_byTask[task.id] += share;
        m_total += share;
    }
    if (end < tasks.size()) {
        m_counted = end;
        return false;
    }
    m_counted.reset();
    return true;
}

void WaitingOnMeTally::recount(const std::string& id, const ZezuzozTask* task)
{
    if (const auto held = m_byTask.find(id); held != m_byTask.end()) {
        m_total -= held->second;
        m_byTask.erase(held);
    }
    if (!task || !m_scope)
        return;
    const WaitingOnMeCount share = waitingOnMe(*task, *m_scope);
    m_byTask.emplace(id, share);
    m_total += share;
}
