#include "SidebarGoals.h"

#include "SidebarGoalDropRow.h"
#include "SidebarGoalRow.h"
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <TarvoZezuzoz/Components/GoalsSkeleton.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/GoalStats.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/GoalLists/GoalMenus.h>

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

// A row of a symbol and a title, for "All goals" and "New goal".
void fillPlainRow(SidebarRow& row, Symbol symbol, double symbolSize, const QString& title)
{
    auto* icon = new SymbolView(symbol, SidebarRow::foreground(false), symbolSize, &row);
    icon->setFixedWidth(16);
    row.content()->addWidget(icon);
    row.content()->addWidget(new ThemedLabel(title, SidebarRow::foreground(false), Theme::uiFont(), &row));
    row.content()->addStretch(1);
}

bool sampleOrLiveGoalsExist(const LiveData& liveData)
{
    return liveData.goals() ? !liveData.goals()->empty() : !ZezuzozData::seedGoals().empty();
}

} // namespace

SidebarGoals::SidebarGoals(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_drops(new SidebarGoalDrops(this)), m_list(new QVBoxLayout(this)), m_rowParts(*m_list, 1),
      m_schedule(new ClientFollow([this] { refresh(); }, this)), m_statsSchedule(new ClientFollow([this] { showStats(); }, this))
{
    setObjectName(QStringLiteral("sidebar.goals"));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(2);
    m_skeleton = new GoalsSkeleton({120, 92, 140}, this);
    m_skeleton->setObjectName(QStringLiteral("sidebar.goals.skeleton"));
    m_list->addWidget(m_skeleton);
    m_allGoals = new SidebarGoalDropRow(SidebarRules::allGoalsDropId, *m_drops,
                                        [this](const QByteArray& payload) { return dropGoal(payload, m_rows.size()); }, this);
    m_allGoals->setObjectName(QStringLiteral("sidebar.allGoals"));
    fillPlainRow(*m_allGoals, "square.grid.2x2"_symbol, 11, QStringLiteral("All goals"));
    connect(m_allGoals, &SidebarRow::clicked, this, [this] { m_state.setDestination(Destination(Destination::Kind::allGoals)); });
    m_list->addWidget(m_allGoals);
    m_newGoal = new SidebarRow(this);
    m_newGoal->setObjectName(QStringLiteral("sidebar.newGoal"));
    fillPlainRow(*m_newGoal, "plus.circle"_symbol, 12, QStringLiteral("New goal"));
    connect(m_newGoal, &SidebarRow::clicked, this, [this] { m_state.sheets().setGoalSheet(MachineSheet::makeNew()); });
    m_list->addWidget(m_newGoal);
    connect(&state.navigation(), &Navigation::changed, m_schedule, &ClientFollow::schedule);
    connect(&state.preferences(), &Preferences::changed, m_schedule, &ClientFollow::schedule);
    connect(&state.goals(), &GoalList::changed, m_schedule, &ClientFollow::schedule);
    connect(&state.demo(), &DemoOrganisation::changed, m_schedule, &ClientFollow::schedule);
    connect(&state.taskSource().changes(), &ChangeStream::goalsChanged, m_schedule, &ClientFollow::schedule);
    connect(m_drops, &SidebarGoalDrops::dragEnded, m_schedule, &ClientFollow::schedule);
    connect(&state.liveData(), &LiveData::goalsChanged, m_schedule, &ClientFollow::schedule);
    // Task changes only move the counts.
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, m_statsSchedule, &ClientFollow::schedule);
    m_schedule->follow(state.factory(), {&ZezuzozRecords::factoryChanged, &ZezuzozRecords::goalsChanged, &ZezuzozRecords::zezuzozGoalsChanged,
                                            &ZezuzozRecords::followsChanged, &ZezuzozRecords::goalOrderChanged, &ZezuzozRecords::statusChanged});
    refresh();
}

SidebarGoalRow* SidebarGoals::row(const std::string& goalId) const
{
    for (SidebarGoalRow* row : m_rows)
        if (row->goal().id == goalId)
            return row;
    return nullptr;
}

std::vector<std::string> SidebarGoals::shownIds() const
{
    std::vector<std::string> ids;
    for (const SidebarGoalRow* row : m_rows)
        ids.push_back(row->goal().id);
    return ids;
}

bool SidebarGoals::dropGoal(const QByteArray& payload, std::size_t position)
{
    const std::vector<Goal> goals = m_state.goals().sidebarGoals();
    std::vector<std::string> listed;
    for (const Goal& goal : goals)
        listed.push_back(goal.id);
    const auto move = SidebarRules::goalDrop(payload, position, listed);
    if (!move)
        return false;
    const auto dragged = SidebarRules::draggedGoal(payload, listed);
    m_state.goals().moveGoal(*std::ranges::find(goals, *dragged, &Goal::id), *move);
    return true;
}

void SidebarGoals::flush()
{
    m_schedule->flush();
    m_statsSchedule->flush();
}

void SidebarGoals::refresh()
{
    // The rows stay put while one of them is dragged; the drag's end brings the refresh.
    if (m_drops->dragging())
        return;
    const bool loading = m_state.isLoadingZezuzoz();
    const std::vector<Goal> goals = loading ? std::vector<Goal>{} : m_state.goals().sidebarGoals();
    showRows(goals);
    m_skeleton->setVisible(loading);
    m_allGoals->setVisible(sampleOrLiveGoalsExist(m_state.liveData()));
    m_allGoals->setSelected(m_state.navigation().destination() == Destination(Destination::Kind::allGoals));
    const ZezuzozRecords& factory = m_state.factory();
    m_newGoal->setVisible(factory.isSignedIn() && factory.hasSnapshot() && factory.feed().goals().empty());
    for (SidebarGoalRow* row : m_rows)
        row->setSelected(m_state.navigation().destination() == Destination::goal(row->goal().id));
    showStats();
}

// One row per goal id, kept while the goal is listed: a goal that changes or moves changes its row
// in place, so a menu open on it stays.
void SidebarGoals::showRows(const std::vector<Goal>& goals)
{
    std::vector<std::string> ids;
    for (const Goal& goal : goals)
        ids.push_back(goal.id);
    m_rowParts.show(ids, [&](const std::string& id) -> QWidget* {
        const Goal& goal = *std::ranges::find(goals, id, &Goal::id);
        auto* row = new SidebarGoalRow(goal, *m_drops, [this, id](const QByteArray& payload) { return dropGoal(payload, position(id)); }, this);
        connect(row, &SidebarRow::clicked, this, [this, id] { m_state.setDestination(Destination::goal(id)); });
        connect(row, &SidebarGoalRow::menuRequested, this, [this, id](const QPoint& at) { showGoalMenu(id, at); });
        return row;
    });
    m_rows.clear();
    for (const Goal& goal : goals) {
        auto* row = static_cast<SidebarGoalRow*>(m_rowParts.part(goal.id));
        row->showGoal(goal, m_state.goals().isFollowing(goal));
        m_rows.push_back(row);
    }
}

std::size_t SidebarGoals::position(const std::string& goalId) const
{
    const auto found = std::ranges::find(m_rows, goalId, [](const SidebarGoalRow* row) { return row->goal().id; });
    return std::size_t(found - m_rows.begin());
}

void SidebarGoals::showStats()
{
    for (SidebarGoalRow* row : m_rows) {
        const GoalStats stats = m_state.goals().stats(row->goal());
        row->showStats(stats.merged, stats.total);
    }
}

// The menu is the section's, not the row's, and opens for the goal as it is listed now.
void SidebarGoals::showGoalMenu(const std::string& goalId, const QPoint& at)
{
    const std::vector<Goal> goals = m_state.goals().sidebarGoals();
    const auto listed = std::ranges::find(goals, goalId, &Goal::id);
    if (listed == goals.end())
        return;
    QMenu* menu = GoalContextMenu::build(m_state, *listed, this);
    menu->setObjectName(QStringLiteral("sidebar.goalMenu"));
    menu->popup(at);
}

