#pragma once

// The goals section: a placeholder while the factory's first snapshot is on its way, one row per
// sidebar goal (dragged to reorder, with a context menu of moves), "All goals", and "New goal" in a
// factory without goals. The rows are rebuilt only when the list of goals changes; a task change
// updates the counts in place.

#include <TarvoZezuzoz/Models/Goal.h>

#include <QWidget>

#include <map>

class AppState;
class QVBoxLayout;
class SidebarGoalDrops;
class SidebarGoalDropRow;
class SidebarGoalRow;
class SidebarRow;
class SidebarSchedule;

class SidebarGoals final : public QWidget {
    Q_OBJECT

public:
    SidebarGoals(AppState& state, QWidget* parent = nullptr);

    SidebarGoalRow* row(const std::string& goalId) const;
    SidebarGoalDropRow* allGoalsRow() const { return m_allGoals; }
    // The goal ids in the order the rows stand.
    std::vector<std::string> shownIds() const;
    // Moves a dragged goal above the row at `position`; false when the payload names no listed goal.
    bool dropGoal(const QByteArray& payload, std::size_t position);
    void flush();

private:
    void refresh();
    void rebuildRows(const std::vector<Goal>& goals);
    void showStats();
    void showGoalMenu(const Goal& goal, const QPoint& at);

    AppState& m_state;
    SidebarGoalDrops* m_drops;
    QVBoxLayout* m_list;
    QWidget* m_skeleton;
    std::vector<SidebarGoalRow*> m_rows;
    // What the rows were built from: the goals as shown and whether each is followed.
    std::vector<std::pair<Goal, bool>> m_builtFrom;
    SidebarGoalDropRow* m_allGoals;
    SidebarRow* m_newGoal;
    SidebarSchedule* m_schedule;
    SidebarSchedule* m_statsSchedule;
};
