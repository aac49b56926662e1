#pragma once

// The goals section: a placeholder while the factory's first snapshot is on its way, one row per
// sidebar goal (dragged to reorder, with a context menu of moves), "All goals", and "New goal" in a
// factory without goals. A row stays while its goal is listed and changes in place; a task change
// updates the counts. Nothing moves while a row is dragged.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Models/Goal.h>

#include <QWidget>

#include <map>

class AppState;
class QVBoxLayout;
class SidebarGoalDrops;
class SidebarGoalDropRow;
class SidebarGoalRow;
class SidebarRow;
class ClientFollow;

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
    // The drop mark and the drag the rows share.
    SidebarGoalDrops& drops() const { return *m_drops; }

private:
    void refresh();
    void showRows(const std::vector<Goal>& goals);
    std::size_t position(const std::string& goalId) const;
    void showStats();
    void showGoalMenu(const std::string& goalId, const QPoint& at);

    AppState& m_state;
    SidebarGoalDrops* m_drops;
    QVBoxLayout* m_list;
    KeyedWidgets m_rowParts;
    QWidget* m_skeleton;
    std::vector<SidebarGoalRow*> m_rows;
    SidebarGoalDropRow* m_allGoals;
    SidebarRow* m_newGoal;
    ClientFollow* m_schedule;
    ClientFollow* m_statsSchedule;
};
