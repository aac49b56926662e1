#pragma once

// The tasks views show, the factory's while signed in and the sample organisation's otherwise, with
// what reading them needs: whether a factory is shown, the person who reads, the factory's goals and
// its key. Views and families are handed this instead of the whole app state; the app state writes
// the sample tasks through it.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/Goal/TaskRefs.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/State/GoalTaskPositions.h>
#include <TarvoZezuzoz/State/TaskCache.h>

#include <TarvoKit/Wire/Goals.h>

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class LiveData;
struct Goal;
class ZezuzozClient;

class TaskSource final : public QObject {
    Q_OBJECT

public:
    // `sampleTasks` is the sample organisation's list, shown while signed out; both outlive the source.
    TaskSource(ZezuzozClient& client, LiveData& liveData, const std::vector<ZezuzozTask>& sampleTasks, QObject* parent = nullptr);

    // The client's tasks while signed in, else the sample tasks.
    const std::vector<ZezuzozTask>& tasks() const;
    // The goal's tasks, in list order.
    TaskRefs tasks(const Goal& goal) const;
    // The task with exactly this id; none for an unknown id, never another task.
    const ZezuzozTask* task(std::string_view id) const;
    // Counts every write of the tasks shown, so caches compare a number, not the list.
    std::uint64_t tasksRevision() const;
    // The ids of the tasks, goals and members that change, in either mode: what item models follow.
    ChangeStream& changes() const { return m_changes; }
    // Signed in to a factory: every two-form member reads and changes the client's state.
    bool isLive() const;
    // Signed in, and the live socket is up.
    bool isConnected() const;
    // The signed-in person: the factory's member in live mode, the sample person otherwise.
    Agent me() const;
    // The factory goal with this id; none in demo mode or when the factory has no such goal.
    const Wire::Goal* factoryGoal(std::string_view id) const;
    // This factory's key for per-factory preferences, or "mockup" in demo mode.
    std::string factoryKey() const;

    // The index of the tasks shown, brought up to the list as it is now: what lookups and the inbox read.
    TaskCache& syncedTaskCache() const;
    // The id index and each goal's positions follow one change of the list before anything that hears
    // of it reads them; told twice of one change, they follow it once. After a reset the index is
    // built again in a turn of its own.
    void followInIndex(const ListChanges& changes);
    // The sample tasks were written: counted, then told as `tasksChanged` and on `changes()`.
    // `beforeTelling` runs between the two, for what must follow the change before any view reads.
    void tellSampleWrite(const ListChanges& changes, const std::function<void()>& beforeTelling);

signals:
    // The sample tasks shown were written; every change of the tasks shown, in either mode, is also
    // told on `changes()` with the ids it touched.
    void tasksChanged();

private:
    ZezuzozClient& m_client;
    const std::vector<ZezuzozTask>& m_sampleTasks;
    mutable ChangeStream m_changes;
    std::uint64_t m_sampleRevision = 0;
    mutable TaskCache m_taskCache;
    mutable GoalTaskPositions m_goalTaskPositions;
    // A new list's id index is built in a turn of its own: left to the first read, it lengthened the
    // first update after a snapshot; in the pass that applied the list, it would lengthen the pass
    // before the first drawing.
    CoalescedCall m_taskIndexCall{*this, [this] { syncedTaskCache(); }};
};
