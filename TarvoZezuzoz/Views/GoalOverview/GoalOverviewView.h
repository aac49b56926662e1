#pragma once

// A goal's page laid out as an overview: one scrolling column of what waits on the person, what is
// up next (queue, planning and drafts, reordered by drag and drop), what is in motion, what landed
// in the last week and the goal's memories. It is built once and follows the tasks in place: a task
// moving between sections moves one row; folds, hover, an open menu or dialog and the scroll stay.
// The folded blocks are one stored text for all goals, under "overviewCollapsed". The page is named
// apart from the client kit's `GoalOverview`, the factory-side grouping of a goal's tasks.

#include <TarvoZezuzoz/Models/GoalOverview/GoalOverviewSections.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QPointer>
#include <QScrollArea>

#include <map>
#include <memory>
#include <string>

class AppState;
class ClientFollow;
class NeedsYouCard;
class OverviewLane;
class OverviewLaneHeader;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QVBoxLayout;
class ThemedLabel;
class ZezuzozClient;
struct Goal;

class GoalOverviewView final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::string_view demo = "GoalOverview.demo";
    static constexpr std::string_view collapsedKey = "overviewCollapsed";
    // How long the scripted demo shows a lane lit before it drops.
    static constexpr int demoDropDelayMs = 800;

    GoalOverviewView(AppState& state, std::string goalID, QWidget* parent = nullptr);
    ~GoalOverviewView() override;

    void setGoal(std::string goalID);
    // Runs a pending refresh now.
    void flush();

    const GoalOverviewSections& sections() const { return m_sections; }
    std::string collapsedRaw() const;
    void toggle(OverviewSection section);
    // The drops the lanes hand on, also run by the scripted demo.
    bool dropOnQueue(const std::string& id);
    bool dropOnDrafts(const std::string& id);

    OverviewLane& lane(OverviewSection section) const;
    QScrollArea& scroll() const { return *m_scroll; }
    // The work area stands in two columns.
    bool sideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void refresh();
    void presentNeedsYou(const OverviewCollapse& folds);
    void placeCards();
    void presentWorkArea(const OverviewCollapse& folds);
    void presentMemory(const OverviewCollapse& folds);
    void onDemo(const QString& name, const QVariant& object);
    void wireDrops();

    AppState& m_state;
    std::string m_goalID;
    GoalOverviewSections m_sections;
    CoalescedCall m_refresh;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    OverviewLaneHeader* m_needsHeader = nullptr;
    QWidget* m_nothingWaiting = nullptr;
    QWidget* m_cardGrid = nullptr;
    QGridLayout* m_cards = nullptr;
    std::map<std::string, QPointer<NeedsYouCard>> m_cardsByID;
    std::vector<std::string> m_cardOrder;
    ThemedLabel* m_noTasks = nullptr;
    QWidget* m_workArea = nullptr;
    QBoxLayout* m_workLayout = nullptr;
    std::map<OverviewSection, OverviewLane*> m_lanes;
    OverviewLane* m_inMotion = nullptr;
    OverviewLane* m_landed = nullptr;
    OverviewLaneHeader* m_memoryHeader = nullptr;
    std::unique_ptr<ClientFollow> m_client;
    bool m_sideBySide = false;
    int m_columns = 0;
};
