#pragma once

// One goal's page: its header, the filter controls, and its tasks in the layout the person chose
// (board, list, overview or timeline), or an empty state when there is nothing to show. The page
// reads everything from the app state and its client and follows their changes in place; opening
// another goal or switching the filter hands the board or list a new scope, keeping the page.

#include <TarvoZezuzoz/Components/FirstDrawing.h>
#include <TarvoZezuzoz/Models/Goal/GoalContent.h>
#include <TarvoZezuzoz/Models/Goal/GoalLayout.h>
#include <TarvoZezuzoz/Models/Goal/KeptGoalTally.h>

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AppState;
class BoardColumns;
class GoalPageControls;
class GoalOverviewView;
class GoalPageHeader;
class GoalTimeline;
class QVBoxLayout;
class TaskListView;
struct Goal;
struct ListChanges;

class GoalView final : public QWidget, public ReadiesFirstDrawing {
    Q_OBJECT

public:
    GoalView(AppState& state, std::string goalID, QWidget* parent = nullptr);

    const std::string& goalID() const { return m_goalID; }
    // Shows another goal on the same page.
    void setGoal(std::string goalID);
    // Runs a pending refresh now.
    void flush();
    // The board's columns in view, one a part.
    bool readyNextPart() override;

    GoalPageHeader& header() const { return *m_header; }
    GoalPageControls& controls() const { return *m_controls; }
    // The board, list, overview, timeline or empty state shown under the controls.
    QWidget* content() const { return m_content; }

private:
    void schedule();
    void scheduleRecount();
    void followTasks(const ListChanges& changes);
    void refresh();
    void countTasks(const Goal& goal);
    void presentContent(const Goal& goal, std::size_t goalTasks, std::size_t visibleTasks);
    QWidget* makeContent(const Goal& goal, const std::optional<GoalContent::EmptyKind>& empty, std::size_t goalTasks);
    QWidget* emptyState(const Goal& goal, const GoalContent::EmptyKind& kind, std::size_t goalTasks);
    void giveScope();

    AppState& m_state;
    std::string m_goalID;
    GoalPageHeader* m_header;
    GoalPageControls* m_controls;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    QString m_contentKey;
    BoardColumns* m_board = nullptr;
    TaskListView* m_list = nullptr;
    GoalOverviewView* m_overview = nullptr;
    GoalTimeline* m_timeline = nullptr;
    std::optional<GoalTaskScope> m_givenScope;
    bool m_pending = false;
    KeptGoalTally m_tally;
    bool m_recountWhole = true;
    // The tasks changes named since the last refresh.
    std::vector<std::string> m_changedTasks;
};
