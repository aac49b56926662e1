#include "GoalView.h"

#include "GoalPageControls.h"
#include "GoalPageHeader.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Models/Goal/GoalFlow.h>
#include <TarvoZezuzoz/Models/Goal/GoalHeader.h>
#include <TarvoZezuzoz/Models/Goal/KeptGoalTally.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Board/BoardColumns.h>
#include <TarvoZezuzoz/Views/GoalOverview/GoalOverviewView.h>
#include <TarvoZezuzoz/Views/GoalTimeline/GoalTimeline.h>
#include <TarvoZezuzoz/Views/TaskList/TaskList.h>

#include <QDateTime>
#include <QTimer>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QDateTime wallTime(const AppState& state)
{
    const auto since = state.clock().wallNow().time_since_epoch();
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Everything the header shows of the goal, read from the state and its client now.
GoalPageHeader::Facts headerFacts(const AppState& state, const Goal& goal, const GoalTally& tally)
{
    GoalPageHeader::Facts facts;
    facts.following = state.goals().isFollowing(goal);
    facts.due = GoalHeader::dueText(goal, ZezuzozData::dueLabel(goal, state.liveData(), wallTime(state)));
    facts.team = GoalHeader::teamText(goal);
    facts.lead = GoalHeader::leadText(goal.lead, state.taskSource().me());
    facts.contributors = GoalHeader::contributors(ZezuzozData::people(state.liveData()), tally);
    facts.agents = tally.agents.size();
    if (const Wire::Goal* record = state.taskSource().factoryGoal(goal.id)) {
        facts.record = record->id;
        const auto& runs = state.factory().scoutRuns();
        if (const auto run = runs.find(record->id); run != runs.end())
            facts.scoutRun = run->second;
    }
    facts.runsGoal = state.taskSource().isLive() ? facts.record : std::optional(goal.id);
    if (facts.runsGoal)
        facts.recurring = int(state.demo().recurringRuns(*facts.runsGoal).size());
    facts.goal = goal;
    facts.flow = GoalFlow::populated(tally);
    return facts;
}

} // namespace

GoalView::GoalView(AppState& state, std::string goalID, QWidget* parent)
    : QWidget(parent), m_state(state), m_goalID(std::move(goalID)), m_header(new GoalPageHeader(state, this)),
      m_controls(new GoalPageControls(state, this))
{
    setObjectName(QStringLiteral("GoalView"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_header);
    m_column->addWidget(m_controls);
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, &GoalView::scheduleRecount);
    connect(&state.preferences(), &Preferences::changed, this, &GoalView::scheduleRecount);
    connect(&state.goals(), &GoalList::changed, this, &GoalView::scheduleRecount);
    connect(&state.demo(), &DemoOrganisation::changed, this, &GoalView::scheduleRecount);
    // The factory's goals, runs, follows and sign-in decide the factory's buttons and menu items.
    for (auto signal : {&ZezuzozRecords::factoryChanged, &ZezuzozRecords::statusChanged, &ZezuzozRecords::meChanged,
             &ZezuzozRecords::goalsChanged, &ZezuzozRecords::zezuzozGoalsChanged, &ZezuzozRecords::runsChanged,
             &ZezuzozRecords::recurringChanged, &ZezuzozRecords::followsChanged, &ZezuzozRecords::membersChanged})
        connect(&state.factory(), signal, this, &GoalView::scheduleRecount);
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, this, &GoalView::followTasks);
    connect(&state.taskSource().changes(), &ChangeStream::goalsChanged, this, &GoalView::scheduleRecount);
    connect(&state.taskSource().changes(), &ChangeStream::membersChanged, this, &GoalView::scheduleRecount);
    refresh();
}

void GoalView::setGoal(std::string goalID)
{
    if (goalID == m_goalID)
        return;
    m_goalID = std::move(goalID);
    m_recountWhole = true;
    refresh();
}

void GoalView::scheduleRecount()
{
    m_recountWhole = true;
    schedule();
}

void GoalView::followTasks(const ListChanges& changes)
{
    if (changes.reset)
        m_recountWhole = true;
    for (const auto* ids : {&changes.added, &changes.removed, &changes.updated})
        m_changedTasks.insert(m_changedTasks.end(), ids->begin(), ids->end());
    schedule();
}

void GoalView::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &GoalView::flush);
}

void GoalView::flush()
{
    if (m_pending)
        refresh();
}

bool GoalView::readyNextPart()
{
    return m_board && m_board->readyNextColumn();
}

void GoalView::refresh()
{
    m_pending = false;
    const TaskOperations::ReadinessPass pass(m_state.operations());
    const Goal goal = ZezuzozData::goal(m_state.liveData(), m_goalID);
    countTasks(goal);
    const GoalTally& tally = m_tally.tally();
    m_header->present(headerFacts(m_state, goal, tally));
    m_controls->present(tally.visible, tally.total);
    presentContent(goal, tally.total, tally.visible);
}

// A change that names only the tasks it touched moves their shares of the tally; all else counts anew.
void GoalView::countTasks(const Goal& goal)
{
    if (m_recountWhole)
        m_tally.recount(m_state.taskSource().tasks(goal), m_state.preferences().goalTaskScope(m_goalID));
    else
        m_tally.follow(m_changedTasks, [this](std::string_view id) { return m_state.taskSource().task(id); });
    m_recountWhole = false;
    m_changedTasks.clear();
}

// The content is made anew only when what it is changes; a board or list kept gets the new scope.
void GoalView::presentContent(const Goal& goal, std::size_t goalTasks, std::size_t visibleTasks)
{
    const std::optional<GoalContent::EmptyKind> empty = GoalContent::emptyKind(goalTasks, visibleTasks, m_state.preferences().goalTaskFilter());
    QString key;
    if (empty) {
        const GoalContent::EmptyTexts texts = GoalContent::emptyTexts(*empty, goal.name, goalTasks);
        key = QStringLiteral("empty/") + QString::fromStdString(texts.title + "/" + texts.detail);
    } else {
        const std::string_view layout = rawValue(m_state.preferences().layout());
        key = QString::fromUtf8(layout.data(), qsizetype(layout.size()));
    }
    if (key != m_contentKey || !m_content) {
        delete m_content;
        m_board = nullptr;
        m_list = nullptr;
        m_overview = nullptr;
        m_timeline = nullptr;
        m_givenScope.reset();
        m_content = makeContent(goal, empty, goalTasks);
        m_contentKey = key;
        m_column->addWidget(m_content, 1);
    }
    giveScope();
}

QWidget* GoalView::makeContent(const Goal& goal, const std::optional<GoalContent::EmptyKind>& empty, std::size_t goalTasks)
{
    if (empty)
        return emptyState(goal, *empty, goalTasks);
    switch (m_state.preferences().layout()) {
    case GoalLayout::board:
        m_board = new BoardColumns(m_state, this);
        return m_board;
    case GoalLayout::list:
        m_list = new TaskListView(m_state, this);
        return m_list;
    case GoalLayout::overview:
        m_overview = new GoalOverviewView(m_state, goal.id, this);
        return m_overview;
    case GoalLayout::timeline:
        m_timeline = new GoalTimeline(m_state, goal.id, this);
        return m_timeline;
    }
    m_board = new BoardColumns(m_state, this);
    return m_board;
}

void GoalView::giveScope()
{
    const GoalTaskScope scope = m_state.preferences().goalTaskScope(m_goalID);
    if (m_givenScope == scope)
        return;
    m_givenScope = scope;
    if (m_board)
        m_board->setScope(scope);
    if (m_list)
        m_list->setScope(scope);
    if (m_overview)
        m_overview->setScope(scope);
    if (m_timeline)
        m_timeline->setScope(scope);
}

QWidget* GoalView::emptyState(const Goal& goal, const GoalContent::EmptyKind& kind, std::size_t goalTasks)
{
    const GoalContent::EmptyTexts texts = GoalContent::emptyTexts(kind, goal.name, goalTasks);
    EmptyState state{QString::fromStdString(texts.title), "square.stack.3d.up"_symbol, QString::fromStdString(texts.detail), std::nullopt,
                     std::nullopt};
    if (kind.kind == GoalContent::EmptyKind::Case::noTasks) {
        const std::string goalID = goal.id;
        state.action = EmptyState::Action{QString::fromStdString(texts.action), "plus"_symbol,
                                          [this, goalID] { m_state.composer().startCompose(goalID, {}, {}, std::nullopt); }};
    } else {
        state.icon = "person.crop.circle.badge.questionmark"_symbol;
        state.action = EmptyState::Action{QString::fromStdString(texts.action), std::nullopt,
                                          [this] { m_state.preferences().setGoalTaskFilter(GoalTaskFilter::everyone); }};
    }
    auto* holder = new QWidget(this);
    holder->setObjectName(kind.kind == GoalContent::EmptyKind::Case::noTasks ? QStringLiteral("goal.empty.noTasks")
                                                                              : QStringLiteral("goal.empty.filtered"));
    auto* layout = new QVBoxLayout(holder);
    layout->addStretch(1);
    auto* view = new EmptyStateView(std::move(state), holder);
    view->setObjectName(QStringLiteral("goal.empty"));
    layout->addWidget(view, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    return holder;
}
