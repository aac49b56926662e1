#pragma once

// A goal's page laid out as an overview: one scrolling column of what waits on the person, what is
// up next (queue, planning and drafts, reordered by drag and drop), what is in motion, what landed
// in the last week and the goal's memories. It is built once and follows the tasks in place: a task
// moving between sections moves one row; folds, hover, an open menu or dialog and the scroll stay.
// The folded blocks are one stored text for all goals, under "overviewCollapsed". The page is named
// apart from the client kit's `GoalOverview`, the factory-side grouping of a goal's tasks.

#include <TarvoZezuzoz/Models/GoalOverview/GoalOverviewSections.h>
#include <TarvoZezuzoz/Components/TaskKeyboardNav.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewGrouping.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QPointer>
#include <QScrollArea>

#include <map>
#include <memory>
#include <string>
#include <vector>

class AppState;
class GoalDocsSection;
class MemoryList;
class NeedsYouGrid;
class OverviewLane;
class OverviewLaneHeader;
class QBoxLayout;
class QLabel;
class QVBoxLayout;
class ThemedLabel;
struct Goal;
struct ListChanges;

class GoalOverviewView final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::string_view demo = "GoalOverview.demo";
    static constexpr std::string_view collapsedKey = "overviewCollapsed";
    // How long the scripted demo shows a lane lit before it drops.
    static constexpr int demoDropDelayMs = 800;

    GoalOverviewView(AppState& state, std::string goalID, QWidget* parent = nullptr);
    ~GoalOverviewView() override;

    // The goal and whose tasks of it show: everyone's, or the person's own ("You").
    void setScope(GoalTaskScope scope);
    // Runs a pending refresh now.
    void flush();

    const OverviewGrouping& grouping() const { return m_grouping; }
    const std::vector<std::string>& ids(OverviewGrouping::List list) const { return m_grouping.ids(list); }
    std::string collapsedRaw() const;
    void toggle(OverviewSection section);
    // The drops the lanes hand on, also run by the scripted demo.
    bool dropOnQueue(const std::string& id);
    bool dropOnDrafts(const std::string& id);

    OverviewLane& lane(OverviewSection section) const;
    QScrollArea& scroll() const { return *m_scroll; }
    // The work area stands in two columns.
    bool sideBySide() const { return m_sideBySide; }

private:
    void build();
    void refresh();
    void follow(const ListChanges& changes);
    OverviewGrouping::Rules rules() const;
    void regroup();
    void placeChanged();
    void present();
    void presentNeedsYou(const OverviewCollapse& folds);
    void presentWorkArea(const OverviewCollapse& folds);
    void presentMemory(const OverviewCollapse& folds);
    void presentDocs();
    void onDemo(const QString& name, const QVariant& object);
    void wireDrops();

    bool shows(const ZezuzozTask& task, const std::string& goalID) const;

    AppState& m_state;
    std::string m_goalID;
    GoalTaskScope m_scope;
    OverviewGrouping m_grouping;
    // What the next refresh does: all the goal's tasks grouped afresh, or these tasks placed again.
    bool m_regroup = true;
    // The scope now names another goal than the one grouped last.
    bool m_goalChanged = false;
    std::vector<std::string> m_changed;
    // The keyboard's order was last given for other lists, or for these folds.
    bool m_orderStale = true;
    std::string m_orderFolds;
    CoalescedCall m_refresh;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    OverviewLaneHeader* m_needsHeader = nullptr;
    QWidget* m_nothingWaiting = nullptr;
    NeedsYouGrid* m_cardGrid = nullptr;
    ThemedLabel* m_noTasks = nullptr;
    QWidget* m_workArea = nullptr;
    QBoxLayout* m_workLayout = nullptr;
    std::map<OverviewSection, OverviewLane*> m_lanes;
    OverviewLane* m_inMotion = nullptr;
    OverviewLane* m_landed = nullptr;
    OverviewLaneHeader* m_memoryHeader = nullptr;
    QVBoxLayout* m_memoryColumn = nullptr;
    // Made when the section opens and started again on the goal's filter when the page shows a goal
    // of another name; in between it keeps the filter the person chose.
    QPointer<MemoryList> m_memoryList;
    std::string m_memoryGoal;
    QPointer<GoalDocsSection> m_docs;
    bool m_sideBySide = false;
    // Last, so it unregisters while the whole page still lives.
    TaskKeyboardNav m_keyNav{m_state, *this};
};
