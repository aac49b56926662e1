#include <TarvoZezuzoz/Models/WaitingOnMe.h>

#include <TarvoZezuzoz/Models/Inbox.h>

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
    m_scope = std::move(scope);
    m_byTask.clear();
    m_byTask.reserve(tasks.size());
    m_total = {};
    for (const ZezuzozTask& task : tasks) {
        const WaitingOnMeCount share = waitingOnMe(task, *m_scope);
        m_byTask[task.id] += share;
        m_total += share;
    }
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
