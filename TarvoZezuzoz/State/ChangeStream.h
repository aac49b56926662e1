#pragma once

// Where views hear which tasks, goals and members changed, by id, whether the sample organisation
// or a factory is shown: the app state tells the tasks of the list it shows, and the goals and
// members are compared with the last ones told whenever the published organisation changes.

#include <TarvoZezuzoz/Models/Goal.h>
#include <TarvoZezuzoz/Models/Banners/ListChanges.h>

#include <QObject>

#include <vector>

class LiveData;

class ChangeStream final : public QObject {
    Q_OBJECT

public:
    explicit ChangeStream(LiveData& liveData, QObject* parent = nullptr);

    // Tells the change of the task list shown; nothing for an empty change.
    void tellTasks(const ListChanges& changes);

signals:
    void tasksChanged(const ListChanges& changes);
    // Goals by id, members by login.
    void goalsChanged(const ListChanges& changes);
    void membersChanged(const ListChanges& changes);

private:
    void compareGoals();
    void compareMembers();

    LiveData& m_liveData;
    std::vector<Goal> m_goals;
    std::vector<Agent> m_members;
};
