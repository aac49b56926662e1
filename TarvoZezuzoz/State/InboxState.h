#pragma once

// What waits on the person: the inbox, the tasks whose agent raised a hand, the change requests
// queued on a task, what changed on it since the person last looked, and the count the launcher
// badge shows. Signed in, "me" is the signed-in member; in demo mode, the sample person.

#include <TarvoZezuzoz/Models/Inbox/WaitingOnMe.h>
#include <TarvoZezuzoz/Models/InboxItem.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QObject>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class DemoOrganisation;
class GoalList;
class LiveData;
class Preferences;
class TaskOperations;
class TaskSource;
class ZezuzozClient;
struct ListChanges;

class InboxState final : public QObject {
    Q_OBJECT

public:
    // What the whole state does and tells for this family, each named as on `AppState`.
    struct Moves {
        std::function<void(const std::string&)> openFocus;
        std::function<const ZezuzozTask*(std::string_view id, std::string_view action)> taskForAction;
    };

    // It reads `preferences`' goal scope, `goals`' follows and the sample organisation's inbox in
    // `demo`, and acts through `operations`: an item's primary action is a task operation.
    InboxState(ZezuzozClient& client, const LiveData& liveData, const TaskSource& taskSource, const Preferences& preferences, const GoalList& goals,
        const DemoOrganisation& demo, TaskOperations& operations, Moves moves);

    // Every inbox item, before the goal scope: the factory's for the signed-in member, else the
    // sample organisation's. Readers share the kept list.
    InboxItems allInbox() const;
    // Following only the followed goals: mentions, and items about tasks the person owns or whose
    // goal they follow. Under every goal, the kept list itself.
    InboxItems items() const;
    // The items of one kind, only those waiting on the person when `mine`.
    std::vector<InboxItem> items(InboxItem::Kind kind, bool mine) const;
    // The inbox's one-click action (InboxStateActions.cpp): a mention is dismissed and its task
    // opened, a plan approved, failed checks run again, a question or a review opened.
    void performInboxAction(const InboxItem& item);
    // The mentions the person dismissed, by item id, for this run, signed in or not.
    const std::set<std::string>& dismissedMentions() const { return m_dismissedMentions; }
    void setDismissedMentions(std::set<std::string> ids);
    // Tasks with a raised hand, under the goal scope; a hand raised to the person always shows.
    std::vector<ZezuzozTask> handRaises() const;
    std::vector<ZezuzozTask> myHandRaises() const;
    // The task's own change requests, then those made here in demo mode.
    std::vector<ChangeRequest> changeRequests(const ZezuzozTask& task) const;
    // Change requests not yet applied.
    int queuedChanges(const ZezuzozTask& task) const;
    // Activity by others since the person last looked, newest first.
    std::vector<ActivityItem> unseenChanges(const ZezuzozTask& task) const;
    std::optional<std::string> lastViewedLabel(const ZezuzozTask& task) const;
    // Records the task's activity as seen; for this run only.
    void markSeen(const std::string& taskID);
    // A task made here starts with its one line of activity seen; nobody is told.
    void markMadeHere(const std::string& taskID) { m_seenActivityCount[taskID] = 1; }
    const std::map<std::string, int>& seenActivityCount() const { return m_seenActivityCount; }
    // What the launcher badge counts: the inbox items and raised hands waiting on the person.
    // Signed in, it counts again only the tasks changed since the last count, unless whose inbox it
    // is or which goals it holds changed.
    using WaitingOnMe = WaitingOnMeCount;
    WaitingOnMe waitingOnMe() const;
    // The same count for a view that follows `waitingOnMeChanged`: while a large organisation just
    // arrived is counted a slice at a time, the count last told rather than the rest counted at once.
    WaitingOnMe toldWaitingOnMe() const;
    // How many tasks one pass of the event loop counts when every task is counted again.
    static constexpr std::size_t waitingOnMeSlice = 200;
    // Counts again on every change of what the count reads; once the state's own followers of the
    // task changes are in place.
    void followWaitingOnMe();

signals:
    void seenChanged();
    void dismissedChanged();
    // After the inbox or the raised hands waiting on the person changed in number; the changes of
    // one pass of the event loop are told once.
    void waitingOnMeChanged(int inboxItems, int handRaises);

private:
    std::set<std::string> followedGoalIDs() const;
    bool concernsMe(const ZezuzozTask& task, const std::set<std::string>& followed, const Agent& myself) const;
    void scheduleWaitingOnMe();
    WaitingOnMeScope waitingOnMeScope() const;
    WaitingOnMe countWaitingOnMeAfresh() const;
    void noteWaitingOnMeChanges(const ListChanges& changes);
    bool countWaitingOnMeSlice();
    bool countsWaitingOnMeInSlices() const;

    ZezuzozClient& m_client;
    const LiveData& m_liveData;
    const TaskSource& m_taskSource;
    const Preferences& m_preferences;
    const GoalList& m_goals;
    const DemoOrganisation& m_demo;
    TaskOperations& m_operations;
    Moves m_moves;
    std::map<std::string, int> m_seenActivityCount;
    std::set<std::string> m_dismissedMentions;
    bool m_waitingOnMeScheduled = false;
    std::optional<WaitingOnMe> m_lastWaitingOnMe;
    mutable WaitingOnMeTally m_waitingOnMeTally;
    // The tasks changed since the tally last counted, or the whole list.
    mutable bool m_waitingOnMeCountsAll = true;
    mutable std::set<std::string> m_waitingOnMeChanged;
};
