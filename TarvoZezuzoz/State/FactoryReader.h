#pragma once

// What views read of the organisation shown, the factory's while signed in and the sample one
// otherwise: its tasks through the app state, and the factory's own records. The client's changes
// are told again as this object's signals, after the app state has taken them in, and it follows
// the client when the app state replaces it, so a view connects to it once for the app's life.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/Forward.h>

#include <QMetaObject>
#include <QObject>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AppState;
class ChangeStream;
class ZezuzozClient;

class FactoryReader final : public QObject {
    Q_OBJECT

public:
    explicit FactoryReader(AppState& state, QObject* parent = nullptr);

    // The client's tasks while signed in, else the sample tasks.
    const std::vector<ZezuzozTask>& tasks() const;
    // The task with exactly this id; none for an unknown id, never another task.
    const ZezuzozTask* task(std::string_view id) const;
    // Counts every write of the tasks shown, so caches compare a number, not the list.
    std::uint64_t tasksRevision() const;
    // The ids of the tasks, goals and members that change, in either mode.
    ChangeStream& changes() const;
    // Signed in to a factory.
    bool isLive() const;
    // Signed in, and the live socket is up.
    bool isConnected() const;
    // The factory's member in live mode, the sample person otherwise.
    Agent me() const;
    // The factory goal with this id; none in demo mode or when the factory has no such goal.
    const Wire::Goal* factoryGoal(std::string_view id) const;
    // This factory's key for per-factory preferences, or "mockup" in demo mode.
    std::string factoryKey() const;

    // Connects the client's signals to this object's; none leaves them silent.
    void follow(ZezuzozClient* client);

signals:
    void statusChanged();
    void factoryChanged();
    void savedFactoriesChanged();
    void meChanged();
    void membersChanged();
    void machinesChanged();
    void taskChangesChanged();
    void goalsChanged();
    void tasksChanged();
    void zezuzozTasksChanged();
    void zezuzozGoalsChanged();
    void intakeChanged();
    void followsChanged();
    void onlineChanged();
    void policyChanged();
    void reposChanged();
    void versionsChanged();
    void githubStatusChanged();
    void recurringChanged();
    void docsChanged();
    void docThreadsChanged();
    void decisionsChanged();
    void pagingChanged();
    void notesChanged();
    void memoriesChanged();
    void draftsChanged();
    void runsChanged();
    void quietHoursChanged();
    void settingsChanged();
    void statsChanged();
    void dayReportChanged();
    void toastChanged();
    void noticeChanged();
    void goalSaveAnswered();
    void endsChanged();
    void sessionPromptsChanged();
    void sessionStoresChanged();
    void sidebarPicksChanged();
    void goalOrderChanged();
    // The factory's icon was read again.
    void factoryIconChanged();

private:
    AppState& m_state;
    std::vector<QMetaObject::Connection> m_connections;
};
