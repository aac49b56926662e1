// What waits on the person: the inbox, the tasks whose agent raised a hand, the change requests
// queued on a task and what changed on it since the person last looked. Signed in, "me" is the
// signed-in member; in demo mode, the sample person.

#include <TarvoZezuzoz/State/InboxState.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Preferences.h>

#include <TarvoZezuzoz/Models/Inbox/Inbox.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QTimer>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

InboxState::InboxState(ZezuzozClient& client, const LiveData& liveData, const TaskSource& taskSource, const Preferences& preferences, const GoalList& goals,
    const DemoOrganisation& demo, TaskOperations& operations, Moves moves)
    : m_client(client),
      m_liveData(liveData),
      m_taskSource(taskSource),
      m_preferences(preferences),
      m_goals(goals),
      m_demo(demo),
      m_operations(operations),
      m_moves(std::move(moves))
{
}

std::set<std::string> InboxState::followedGoalIDs() const
{
    // The factory's goals are followed by the person's part in their tasks: one pass over the
    // tasks for all of them, which the client keeps until its feed changes.
    if (m_taskSource.isLive() && m_liveData.goals())
        return m_client.followedGoalIDs();
    const std::vector<Goal>& goals = m_liveData.goals() ? *m_liveData.goals() : ZezuzozData::seedGoals();
    std::set<std::string> ids;
    for (const Goal& goal : goals)
        if (m_goals.isFollowing(goal))
            ids.insert(goal.id);
    return ids;
}

InboxItems InboxState::allInbox() const
{
    const std::vector<ZezuzozTask>& list = m_taskSource.tasks();
    TaskCache& cache = m_taskSource.syncedTaskCache();
    if (m_taskSource.isLive())
        return cache.inbox(list, m_taskSource.me(), m_dismissedMentions);
    return cache.demoInbox(list, ZezuzozData::seedInbox(), m_taskSource.me(), m_dismissedMentions,
        {m_demo.isEmpty(), m_demo.inboxTeamOnly()});
}

bool InboxState::concernsMe(const ZezuzozTask& task, const std::set<std::string>& followed, const Agent& myself) const
{
    return concernsMember(task, followed, myself);
}

InboxItems InboxState::items() const
{
    InboxItems all = allInbox();
    if (m_preferences.goalScope() == Preferences::GoalScope::all)
        return all;
    const std::set<std::string> followed = followedGoalIDs();
    const Agent myself = m_taskSource.me();
    auto items = std::make_shared<std::vector<InboxItem>>();
    std::ranges::copy_if(*all, std::back_inserter(*items), [&](const InboxItem& item) {
        if (item.kind == InboxItem::Kind::mention)
            return true;
        const ZezuzozTask* about = m_taskSource.task(item.taskID);
        return about && concernsMe(*about, followed, myself);
    });
    return items;
}

std::vector<InboxItem> InboxState::items(InboxItem::Kind kind, bool mine) const
{
    const Agent myself = m_taskSource.me();
    std::vector<InboxItem> ofKind;
    std::ranges::copy_if(*items(), std::back_inserter(ofKind),
                         [&](const InboxItem& item) { return item.kind == kind && (!mine || isSameMember(item.assignee, myself)); });
    return ofKind;
}

std::vector<ZezuzozTask> InboxState::handRaises() const
{
    const std::vector<ZezuzozTask>& list = m_taskSource.tasks();
    TaskCache& cache = m_taskSource.syncedTaskCache();
    const bool everything = m_preferences.goalScope() == Preferences::GoalScope::all;
    const std::set<std::string> followed = everything ? std::set<std::string>() : followedGoalIDs();
    const Agent myself = m_taskSource.me();
    std::vector<ZezuzozTask> raised;
    for (const std::size_t index : cache.handRaises(list)) {
        if (index >= list.size() || !list[index].hand)
            continue;
        const ZezuzozTask& each = list[index];
        if (everything || concernsMe(each, followed, myself) || isSameMember(each.hand->assignee, myself))
            raised.push_back(each);
    }
    return raised;
}

std::vector<ZezuzozTask> InboxState::myHandRaises() const
{
    std::vector<ZezuzozTask> raised = handRaises();
    const Agent myself = m_taskSource.me();
    std::erase_if(raised, [&](const ZezuzozTask& each) { return !isSameMember(each.hand->assignee, myself); });
    return raised;
}

std::vector<ChangeRequest> InboxState::changeRequests(const ZezuzozTask& task) const
{
    std::vector<ChangeRequest> requests = task.changeRequests;
    const auto& steering = m_demo.steering();
    if (const auto local = steering.find(task.id); local != steering.end())
        requests.insert(requests.end(), local->second.begin(), local->second.end());
    return requests;
}

int InboxState::queuedChanges(const ZezuzozTask& task) const
{
    return static_cast<int>(std::ranges::count_if(
        changeRequests(task), [](const ChangeRequest& request) { return request.status != ChangeRequest::Status::applied; }));
}

std::vector<ActivityItem> InboxState::unseenChanges(const ZezuzozTask& task) const
{
    std::optional<int> seen;
    if (const auto found = m_seenActivityCount.find(task.id); found != m_seenActivityCount.end())
        seen = found->second;
    std::optional<int> lastViewed;
    if (const auto found = ZezuzozData::seedLastViewed().find(task.id); found != ZezuzozData::seedLastViewed().end())
        lastViewed = found->second;
    return Inbox::unseenChanges(task, seen, lastViewed, m_taskSource.me());
}

std::optional<std::string> InboxState::lastViewedLabel(const ZezuzozTask& task) const
{
    if (m_seenActivityCount.contains(task.id))
        return "earlier this session";
    const auto& lastViewed = ZezuzozData::seedLastViewed();
    if (const auto found = lastViewed.find(task.id); found != lastViewed.end())
        return std::to_string(found->second) + "m ago";
    return std::nullopt;
}

void InboxState::markSeen(const std::string& taskID)
{
    const ZezuzozTask* seen = m_moves.taskForAction(taskID, "markSeen");
    if (!seen)
        return;
    const int count = static_cast<int>(seen->activity.size());
    const auto found = m_seenActivityCount.find(taskID);
    if (found != m_seenActivityCount.end() && found->second == count)
        return;
    m_seenActivityCount[taskID] = count;
    emit seenChanged();
}

// The count the launcher badge shows -------------------------------------------------------------

InboxState::WaitingOnMe InboxState::waitingOnMe() const
{
    if (!m_taskSource.isLive())
        return countWaitingOnMeAfresh();
    WaitingOnMeScope scope = waitingOnMeScope();
    const std::vector<ZezuzozTask>& list = m_taskSource.tasks();
    if (m_waitingOnMeCountsAll || !m_waitingOnMeTally.countedFor(scope)) {
        m_waitingOnMeTally.recount(list, std::move(scope));
    } else {
        // A recount under way in slices ends now: the tasks it has not reached yet are counted.
        m_waitingOnMeTally.countSome(list, list.size());
        for (const std::string& id : m_waitingOnMeChanged)
            m_waitingOnMeTally.recount(id, m_taskSource.task(id));
        // A list that moved on without telling every change is counted whole.
        if (!m_waitingOnMeTally.holds(list.size()))
            m_waitingOnMeTally.recount(list, std::move(scope));
    }
    m_waitingOnMeCountsAll = false;
    m_waitingOnMeChanged.clear();
    return m_waitingOnMeTally.total();
}

InboxState::WaitingOnMe InboxState::toldWaitingOnMe() const
{
    if (m_lastWaitingOnMe && countsWaitingOnMeInSlices())
        return *m_lastWaitingOnMe;
    return waitingOnMe();
}

// Whether the factory's tasks are to be counted, or are being counted, a slice at a time.
bool InboxState::countsWaitingOnMeInSlices() const
{
    return m_taskSource.isLive() && (m_waitingOnMeTally.isRecounting() || (m_waitingOnMeCountsAll && m_taskSource.tasks().size() > waitingOnMeSlice));
}

// A whole count of a large organisation (a snapshot, another member signed in) goes a slice per pass
// of the event loop, so the window draws between them; whether the count is through the list.
bool InboxState::countWaitingOnMeSlice()
{
    if (!countsWaitingOnMeInSlices())
        return true;
    if (m_waitingOnMeCountsAll) {
        m_waitingOnMeTally.beginRecount(waitingOnMeScope());
        m_waitingOnMeCountsAll = false;
        m_waitingOnMeChanged.clear();
    }
    return m_waitingOnMeTally.countSome(m_taskSource.tasks(), waitingOnMeSlice);
}

// The sample organisation's inbox is its own, small list: it is counted whole.
InboxState::WaitingOnMe InboxState::countWaitingOnMeAfresh() const
{
    const Agent myself = m_taskSource.me();
    const InboxItems items = this->items();
    const auto mine = std::ranges::count_if(*items, [&](const InboxItem& item) { return isSameMember(item.assignee, myself); });
    return WaitingOnMe{static_cast<int>(mine), static_cast<int>(myHandRaises().size())};
}

WaitingOnMeScope InboxState::waitingOnMeScope() const
{
    const bool everyGoal = m_preferences.goalScope() == Preferences::GoalScope::all;
    return WaitingOnMeScope{m_taskSource.me(), m_dismissedMentions, everyGoal, everyGoal ? std::set<std::string>() : followedGoalIDs()};
}

void InboxState::noteWaitingOnMeChanges(const ListChanges& changes)
{
    if (changes.reset) {
        m_waitingOnMeCountsAll = true;
        m_waitingOnMeChanged.clear();
        return;
    }
    if (m_waitingOnMeCountsAll)
        return;
    // Tasks that came or went move the places a recount in slices walks: it starts again.
    if (m_waitingOnMeTally.isRecounting() && (!changes.added.empty() || !changes.removed.empty())) {
        m_waitingOnMeCountsAll = true;
        m_waitingOnMeChanged.clear();
        return;
    }
    for (const std::vector<std::string>* ids : {&changes.added, &changes.removed, &changes.updated})
        m_waitingOnMeChanged.insert(ids->begin(), ids->end());
}

// Many changes in one pass of the event loop (a snapshot, a batch of task updates) count once.
void InboxState::scheduleWaitingOnMe()
{
    if (m_waitingOnMeScheduled)
        return;
    m_waitingOnMeScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_waitingOnMeScheduled = false;
        if (!countWaitingOnMeSlice()) {
            scheduleWaitingOnMe();
            return;
        }
        const WaitingOnMe now = waitingOnMe();
        if (m_lastWaitingOnMe == now)
            return;
        m_lastWaitingOnMe = now;
        emit waitingOnMeChanged(now.inboxItems, now.handRaises);
    });
}

void InboxState::followWaitingOnMe()
{
    connect(&m_taskSource, &TaskSource::tasksChanged, this, &InboxState::scheduleWaitingOnMe);
    for (const auto signal : {&ZezuzozRecords::factoryTasksChanged, &ZezuzozRecords::goalsChanged, &ZezuzozRecords::followsChanged,
             &ZezuzozRecords::meChanged, &ZezuzozRecords::membersChanged, &ZezuzozRecords::factoryChanged})
        connect(&m_client.records(), signal, this, &InboxState::scheduleWaitingOnMe);
    connect(&m_preferences, &Preferences::changed, this, &InboxState::scheduleWaitingOnMe);
    connect(&m_demo, &DemoOrganisation::changed, this, &InboxState::scheduleWaitingOnMe);
    connect(this, &InboxState::dismissedChanged, this, &InboxState::scheduleWaitingOnMe);
    connect(&m_goals, &GoalList::changed, this, &InboxState::scheduleWaitingOnMe);
    connect(&m_liveData, &LiveData::goalsChanged, this, &InboxState::scheduleWaitingOnMe);
    connect(&m_liveData, &LiveData::peopleChanged, this, &InboxState::scheduleWaitingOnMe);
    connect(&m_taskSource.changes(), &ChangeStream::tasksChanged, this, [this](const ListChanges& changes) {
        noteWaitingOnMeChanges(changes);
        scheduleWaitingOnMe();
    });
    scheduleWaitingOnMe();
}
