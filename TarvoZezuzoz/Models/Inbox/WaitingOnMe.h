#pragma once

// What waits on the person, counted task by task, for the launcher badge and the sidebar: the
// inbox items assigned to them and the raised hands they are asked to answer. Each task's share is
// kept, so that a change to a few tasks counts those tasks again instead of the whole list.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct WaitingOnMeCount {
    int inboxItems = 0;
    int handRaises = 0;

    WaitingOnMeCount& operator+=(const WaitingOnMeCount& other);
    WaitingOnMeCount& operator-=(const WaitingOnMeCount& other);
    friend bool operator==(const WaitingOnMeCount&, const WaitingOnMeCount&) = default;
};

// Whose inbox is counted, and which tasks it holds beside the mentions: all of them, or only the
// person's own tasks and those of the goals they follow.
struct WaitingOnMeScope {
    Agent me;
    std::set<std::string> dismissedMentions;
    bool everyGoal = true;
    std::set<std::string> followedGoals;

    friend bool operator==(const WaitingOnMeScope&, const WaitingOnMeScope&) = default;
};

// Whether the task is the person's own or in a goal they follow.
bool concernsMember(const ZezuzozTask& task, const std::set<std::string>& followedGoals, const Agent& me);

// One task's share of the count.
WaitingOnMeCount waitingOnMe(const ZezuzozTask& task, const WaitingOnMeScope& scope);

class WaitingOnMeTally {
public:
    // Whether the tally was counted for this scope; another scope needs a whole `recount`.
    bool countedFor(const WaitingOnMeScope& scope) const { return m_scope && *m_scope == scope; }
    // Whether the tally holds one share for each of `taskCount` tasks.
    bool holds(std::size_t taskCount) const { return m_scope && !m_counted && m_byTask.size() == taskCount; }
    // Counts every task again.
    void recount(const std::vector<ZezuzozTask>& tasks, WaitingOnMeScope scope);
    // Starts counting every task again for `scope`, a slice at a time with `countSome`.
    void beginRecount(WaitingOnMeScope scope);
    // Counts up to `most` more tasks of the recount begun, from where the last slice ended; whether
    // every task is counted now. The list must keep its tasks in their places between slices.
    bool countSome(const std::vector<ZezuzozTask>& tasks, std::size_t most);
    // Whether a recount begun has tasks left to count.
    bool isRecounting() const { return m_counted.has_value(); }
    // Counts the task of this id again: its share now, or none when `task` is null (it is gone).
    // Only for a tally counted for its scope.
    void recount(const std::string& id, const ZezuzozTask* task);
    const WaitingOnMeCount& total() const { return m_total; }

private:
    std::optional<WaitingOnMeScope> m_scope;
    std::unordered_map<std::string, WaitingOnMeCount> m_byTask;
    WaitingOnMeCount m_total;
    // How many tasks a recount in slices has counted so far.
    std::optional<std::size_t> m_counted;
};
