#pragma once

// The "Move to goal" submenu of a task's menus: one entry per goal the task could go to, in the
// state's order. A goal it cannot go to shows why after its name and is disabled; moving keeps the
// task's id. The submenu is disabled when there is no goal at all.

#include <QMenu>

#include <string>

class AppState;

class TaskMoveGoalMenu final : public QMenu {
    Q_OBJECT

public:
    TaskMoveGoalMenu(AppState& state, std::string taskID, QWidget* parent = nullptr);

private:
    void addTargets();

    AppState& m_state;
    std::string m_taskID;
};
