#pragma once

// The My tasks page: every task the person owns, across every goal and in every state, as one task
// list grouped by state under a title. The person is the signed-in member, matched by login, or the
// sample person in demo mode.

#include <TarvoZezuzoz/Models/Agent.h>

#include <QWidget>

class AppState;
class TaskListView;
struct EmptyState;
struct ZezuzozTask;

class MyTasksView final : public QWidget {
    Q_OBJECT

public:
    explicit MyTasksView(AppState& state, QWidget* parent = nullptr);

    TaskListView& list() const { return *m_list; }
    // Whether the page lists the task: its owner is the person, by login.
    static bool isMine(const ZezuzozTask& task, const Agent& me);
    static EmptyState nothingAssigned(AppState& state);

private:
    void followPerson();

    AppState& m_state;
    TaskListView* m_list;
    Agent m_me;
};
