#include "GoalOverviewView.h"

#include "NeedsYouGrid.h"
#include "OverviewLane.h"
#include "OverviewRowsModel.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Docs/GoalDocsSection.h>
#include <TarvoZezuzoz/Views/Memory/MemoryList.h>

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>

#include <string>
#include <utility>

using namespace SymbolLiterals;

namespace {

// The one-line strip of an empty needs-you block.
class NothingWaiting final : public QWidget {
public:
    explicit NothingWaiting(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("overview.needsYou.nothing"));
        setMinimumHeight(40);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 0, 14, 0);
        row->setSpacing(8);
        row->addWidget(new SymbolView("checkmark.circle.fill"_symbol, Theme::State::merged, 13, this));
        row->addWidget(new ThemedLabel(QStringLiteral("Nothing waiting on you"), Theme::textMuted, Theme::font(13), this));
        row->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(box, Theme::columnBG.in(*this));
    }
};

// The lane that shows a list of the grouping; the needs-you list has cards, not a lane.
OverviewSection laneOf(OverviewGrouping::List list)
{
    switch (list) {
    case OverviewGrouping::List::drafts: return OverviewSection::drafts;
    case OverviewGrouping::List::queued: return OverviewSection::queue;
    case OverviewGrouping::List::planning: return OverviewSection::planning;
    case OverviewGrouping::List::inMotion: return OverviewSection::inMotion;
    case OverviewGrouping::List::recentlyLanded: return OverviewSection::landed;
    case OverviewGrouping::List::needsYou: break;
    }
    return OverviewSection::needsYou;
}

QString overviewText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

GoalOverviewView::GoalOverviewView(AppState& state, std::string goalID, QWidget* parent)
    : QWidget(parent), m_state(state), m_goalID(std::move(goalID)), m_scope(state.preferences().goalTaskScope(m_goalID)), m_refresh(*this, [this] { refresh(); }),
      m_scroll(new QScrollArea(this)), m_content(new QWidget), m_column(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("GoalOverview"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->setObjectName(QStringLiteral("overview.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    // The column grows and shrinks at its foot: a lane that gains or loses a row repaints what moved,
    // never the cards and blocks above it that stay where they were.
    m_content->setAttribute(Qt::WA_StaticContents);
    m_column->setContentsMargins(24, 0, 24, 24);
    m_column->setSpacing(24);
    build();
    m_scroll->setWidget(m_content);
    // Tasks change through the change stream only, task by task; the auto-merge set changes what
    // waits on the person, so the goal is grouped afresh.
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, this, &GoalOverviewView::follow);
    connect(&state.operations(), &TaskOperations::autoMergeChanged, this, [this] {
        m_regroup = true;
        m_refresh.schedule();
    });
    connect(&state.navigation(), &Navigation::changed, this, [this] { m_refresh.schedule(); });
    connect(&state.windowLayout(), &WindowLayout::changed, this, [this] { m_refresh.schedule(); });
    // The memory header counts what the client holds for the goal.
    for (const auto signal : {&ZezuzozRecords::memoriesChanged, &ZezuzozRecords::goalsChanged, &ZezuzozRecords::statusChanged})
        connect(&state.factory(), signal, this, [this] { m_refresh.schedule(); });
    connect(&state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) { onDemo(name, object); });
    refresh();
}

GoalOverviewView::~GoalOverviewView() = default;

void GoalOverviewView::setScope(GoalTaskScope scope)
{
    if (scope == m_scope)
        return;
    m_goalChanged = m_goalChanged || scope.goalID != m_goalID;
    m_goalID = scope.goalID;
    m_scope = std::move(scope);
    m_regroup = true;
    refresh();
}

bool GoalOverviewView::shows(const ZezuzozTask& task, const std::string& goalID) const
{
    return task.goalID == goalID && m_scope.passesFilter(task);
}

void GoalOverviewView::flush()
{
    m_refresh.flush();
}

std::string GoalOverviewView::collapsedRaw() const
{
    return m_state.appDefaults().string(collapsedKey).value_or(std::string(OverviewCollapse::defaultRaw));
}

void GoalOverviewView::toggle(OverviewSection section)
{
    m_state.appDefaults().setString(collapsedKey, OverviewCollapse::toggled(collapsedRaw(), section));
    present();
}

void GoalOverviewView::build()
{
    m_needsHeader = new OverviewLaneHeader("exclamationmark.circle.fill"_symbol, QStringLiteral("Needs you"), Theme::State::awaitingApproval,
                                           true, OverviewLaneHeader::Look::block, m_content);
    m_needsHeader->setObjectName(QStringLiteral("overview.needsYou.header"));
    connect(m_needsHeader, &OverviewLaneHeader::clicked, this, [this] { toggle(OverviewSection::needsYou); });
    m_nothingWaiting = new NothingWaiting(m_content);
    m_cardGrid = new NeedsYouGrid(m_state, *m_scroll, m_content);
    auto* needs = new QVBoxLayout;
    needs->setSpacing(16);
    needs->addWidget(m_needsHeader);
    needs->addWidget(m_nothingWaiting);
    needs->addWidget(m_cardGrid);
    m_column->addLayout(needs);

    m_noTasks = new ThemedLabel(QStringLiteral("No tasks in this goal"), Theme::textMuted, Theme::font(13), m_content);
    m_noTasks->setObjectName(QStringLiteral("overview.noTasks"));
    m_column->addWidget(m_noTasks);

    m_workArea = new QWidget(m_content);
    m_workArea->setObjectName(QStringLiteral("overview.workArea"));
    m_workLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_workArea);
    m_workLayout->setContentsMargins(0, 0, 0, 0);
    m_workLayout->setSpacing(24);
    auto* upNext = new QWidget(m_workArea);
    upNext->setObjectName(QStringLiteral("overview.upNext"));
    auto* upNextColumn = new QVBoxLayout(upNext);
    upNextColumn->setContentsMargins(0, 0, 0, 0);
    upNextColumn->setSpacing(16);
    const auto lane = [&](OverviewSection key, OverviewLane::Spec spec, QWidget* parent) {
        auto* made = new OverviewLane(m_state, std::move(spec), parent);
        made->setObjectName(QStringLiteral("overview.lane.") + overviewText(rawValue(key)));
        connect(made, &OverviewLane::toggleRequested, this, &GoalOverviewView::toggle);
        m_lanes[key] = made;
        return made;
    };
    upNextColumn->addWidget(lane(OverviewSection::upNext,
                                 {"arrow.right.circle"_symbol, QStringLiteral("Up next"), Theme::State::building, OverviewSection::upNext, false,
                                  std::nullopt, false, std::nullopt, true, true},
                                 upNext));
    upNextColumn->addWidget(lane(OverviewSection::queue,
                                 {"list.number"_symbol, QStringLiteral("Queue"), Theme::State::building, OverviewSection::queue, true,
                                  OverviewRules::Drop::queueAhead, false, QStringLiteral("Drag a draft here to queue it"), false, false},
                                 upNext));
    upNextColumn->addWidget(lane(OverviewSection::planning,
                                 {"list.bullet.indent"_symbol, QStringLiteral("Planning"), Theme::State::planning, OverviewSection::planning,
                                  false, std::nullopt, false, std::nullopt, false, false},
                                 upNext));
    upNextColumn->addWidget(lane(OverviewSection::drafts,
                                 {"pencil.line"_symbol, QStringLiteral("Drafts"), Theme::State::drafting, OverviewSection::drafts, false,
                                  OverviewRules::Drop::draftAhead, false, QStringLiteral("No drafts"), false, false},
                                 upNext));
    upNextColumn->addStretch(1);
    m_workLayout->addWidget(upNext, 1, Qt::AlignTop);
    m_inMotion = lane(OverviewSection::inMotion,
                      {"bolt.fill"_symbol, QStringLiteral("In motion"), Theme::State::reviewing, OverviewSection::inMotion, false, std::nullopt,
                       true, QStringLiteral("Nothing building or in review"), true, false},
                      m_workArea);
    m_workLayout->addWidget(m_inMotion, 1, Qt::AlignTop);
    m_column->addWidget(m_workArea);

    m_landed = lane(OverviewSection::landed,
                    {"arrow.triangle.merge"_symbol, QStringLiteral("Recently landed"), Theme::State::merged, OverviewSection::landed, false,
                     std::nullopt, false, std::nullopt, false, false, true},
                    m_content);
    m_column->addWidget(m_landed);

    m_memoryHeader = new OverviewLaneHeader("brain"_symbol, QStringLiteral("Memory"), Theme::textMuted, true, OverviewLaneHeader::Look::block, m_content);
    m_memoryHeader->setObjectName(QStringLiteral("overview.memory.header"));
    connect(m_memoryHeader, &OverviewLaneHeader::clicked, this, [this] { toggle(OverviewSection::memory); });
    m_memoryColumn = new QVBoxLayout;
    m_memoryColumn->setSpacing(10);
    m_memoryColumn->addWidget(m_memoryHeader);
    m_column->addLayout(m_memoryColumn);
    m_column->addStretch(1);
    wireDrops();
}

// The lanes hand drops here; a drop is checked again against the tasks as they are when it lands.
void GoalOverviewView::wireDrops()
{
    const auto queueDrop = [this](const std::string& id, bool perform) {
        if (!OverviewRules::takesOnQueue(m_state.taskSource().tasks(), m_goalID, id))
            return false;
        return !perform || dropOnQueue(id);
    };
    m_lanes.at(OverviewSection::queue)->laneDrop = queueDrop;
    m_lanes.at(OverviewSection::upNext)->laneDrop = [this, queueDrop](const std::string& id, bool perform) {
        return m_lanes.at(OverviewSection::upNext)->folded() && queueDrop(id, perform);
    };
    m_lanes.at(OverviewSection::drafts)->laneDrop = [this](const std::string& id, bool perform) {
        if (!OverviewRules::takesOnDrafts(ids(OverviewGrouping::List::drafts), id))
            return false;
        return !perform || dropOnDrafts(id);
    };
    const auto rowDrop = [this](const ZezuzozTask& row, OverviewRules::Drop drop, const std::string& id, bool perform) {
        if (!OverviewRules::takesOnRow(m_state.taskSource().tasks(), row, drop, id))
            return false;
        if (perform && id != row.id) {
            if (drop == OverviewRules::Drop::queueAhead)
                m_state.operations().queue(id, row.id);
            else
                m_state.operations().rankDraft(id, row.id);
        }
        return true;
    };
    m_lanes.at(OverviewSection::queue)->laneRowDrop = rowDrop;
    m_lanes.at(OverviewSection::drafts)->laneRowDrop = rowDrop;
}

bool GoalOverviewView::dropOnQueue(const std::string& id)
{
    if (!OverviewRules::takesOnQueue(m_state.taskSource().tasks(), m_goalID, id))
        return false;
    m_state.operations().queue(id, std::nullopt);
    return true;
}

bool GoalOverviewView::dropOnDrafts(const std::string& id)
{
    if (!OverviewRules::takesOnDrafts(ids(OverviewGrouping::List::drafts), id))
        return false;
    m_state.operations().rankDraft(id, std::nullopt);
    return true;
}

OverviewLane& GoalOverviewView::lane(OverviewSection section) const
{
    return *m_lanes.at(section);
}

// A new order, new tasks or a new task list group the goal afresh; changed and gone tasks are placed again one by one.
void GoalOverviewView::follow(const ListChanges& changes)
{
    if (changes.reset || changes.reordered || !changes.added.empty())
        m_regroup = true;
    else if (!m_regroup) {
        m_changed.insert(m_changed.end(), changes.removed.begin(), changes.removed.end());
        m_changed.insert(m_changed.end(), changes.updated.begin(), changes.updated.end());
    }
    m_refresh.schedule();
}

OverviewGrouping::Rules GoalOverviewView::rules() const
{
    const auto pendingMerge = [this](const ZezuzozTask& task) { return m_state.operations().isPendingMerge(task); };
    return {ZezuzozData::liveToday, pendingMerge, m_state.taskSource().me()};
}

void GoalOverviewView::refresh()
{
    m_refresh.cancel();
    if (m_regroup)
        regroup();
    else
        placeChanged();
    present();
}

void GoalOverviewView::regroup()
{
    m_regroup = false;
    m_orderStale = true;
    m_changed.clear();
    // The goal's own tasks, from the app state's index of them: a scan of every task of the
    // organisation for its goal read each task again on every switch.
    std::vector<const ZezuzozTask*> tasks;
    for (const ZezuzozTask& task : m_state.taskSource().tasks(ZezuzozData::goal(m_state.liveData(), m_goalID)))
        if (m_scope.passesFilter(task))
            tasks.push_back(&task);
    m_grouping.regroup(tasks, rules());
    const bool sameGoal = !std::exchange(m_goalChanged, false);
    for (const auto& [section, list] : {std::pair{OverviewSection::drafts, OverviewGrouping::List::drafts}, std::pair{OverviewSection::queue, OverviewGrouping::List::queued},
                                        std::pair{OverviewSection::planning, OverviewGrouping::List::planning},
                                        std::pair{OverviewSection::inMotion, OverviewGrouping::List::inMotion},
                                        std::pair{OverviewSection::landed, OverviewGrouping::List::recentlyLanded}})
        if (sameGoal)
            m_lanes.at(section)->rowsModel().setIDs(m_grouping.ids(list));
        else
            m_lanes.at(section)->rowsModel().resetIDs(m_grouping.ids(list));
    m_cardGrid->present(m_grouping, sameGoal);
}

// Each change of the grouping goes to the one lane whose list it changes; cards move only when the
// needs-you list gains, loses or reorders a task.
void GoalOverviewView::placeChanged()
{
    const std::string goalID = ZezuzozData::goal(m_state.liveData(), m_goalID).id;
    const auto lookup = [this, &goalID](std::string_view id) -> const ZezuzozTask* {
        const ZezuzozTask* task = m_state.taskSource().task(id);
        return task && shows(*task, goalID) ? task : nullptr;
    };
    const std::vector<OverviewGrouping::RowChange> changes = m_grouping.place(m_changed, lookup, rules());
    m_changed.clear();
    m_orderStale = m_orderStale || !changes.empty();
    bool cardsMoved = false;
    for (const OverviewGrouping::RowChange& change : changes) {
        if (change.list != OverviewGrouping::List::needsYou) {
            m_lanes.at(laneOf(change.list))->rowsModel().apply(change);
            continue;
        }
        if (change.kind == OverviewGrouping::RowChange::Kind::changed)
            m_cardGrid->presentOne(m_grouping, change.id);
        else
            cardsMoved = true;
    }
    if (cardsMoved)
        m_cardGrid->present(m_grouping, true);
}

void GoalOverviewView::present()
{
    const std::string raw = collapsedRaw();
    const OverviewCollapse folds(raw);
    presentNeedsYou(folds);
    presentWorkArea(folds);
    presentMemory(folds);
    presentDocs();
    // The keyboard's order of thousands of ids is made again only when the lists or the folds changed.
    if (std::exchange(m_orderStale, false) || raw != m_orderFolds) {
        m_orderFolds = raw;
        m_keyNav.setLayout(TaskKeyNav::Layout::list(OverviewRules::keyboardOrder(m_grouping, folds)));
    }
}

void GoalOverviewView::presentNeedsYou(const OverviewCollapse& folds)
{
    const int count = int(ids(OverviewGrouping::List::needsYou).size());
    const bool folded = folds.folds(OverviewSection::needsYou);
    m_needsHeader->setVisible(count > 0);
    m_needsHeader->present(QStringLiteral("Needs you"), count, !folded);
    m_nothingWaiting->setVisible(count == 0);
    Transitions::setShown(*m_cardGrid, count > 0 && !folded, OverviewLane::foldMotion());
}

void GoalOverviewView::presentWorkArea(const OverviewCollapse& folds)
{
    const bool anything = !m_grouping.isEmpty();
    m_noTasks->setVisible(!anything);
    m_workArea->setVisible(anything);
    m_sideBySide = OverviewRules::sideBySide(m_state.windowLayout().windowWidth(), m_state.windowLayout().sidebarSpace(), m_state.taskPanelVisible());
    m_workLayout->setDirection(m_sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_workLayout->setSpacing(m_sideBySide ? 20 : 24);
    const bool upNextFolded = folds.folds(OverviewSection::upNext);
    OverviewLane& upNext = *m_lanes.at(OverviewSection::upNext);
    upNext.present(upNextFolded);
    upNext.setTitle(QStringLiteral("Up next"));
    const auto header = upNext.findChild<OverviewLaneHeader*>();
    if (header)
        header->present(QStringLiteral("Up next"), int(m_grouping.upNextCount()), !upNextFolded);
    const auto showLane = [&](OverviewSection section, bool shown) {
        OverviewLane& made = *m_lanes.at(section);
        made.present(folds.folds(section));
        Transitions::setShown(made, shown && !upNextFolded, OverviewLane::foldMotion());
    };
    showLane(OverviewSection::queue, true);
    showLane(OverviewSection::planning, !ids(OverviewGrouping::List::planning).empty());
    showLane(OverviewSection::drafts, true);
    const std::size_t landed = ids(OverviewGrouping::List::recentlyLanded).size();
    m_inMotion->present(folds.folds(OverviewSection::inMotion));
    m_landed->present(folds.folds(OverviewSection::landed));
    m_landed->setTitle(QStringLiteral("Recently landed · %1").arg(landed));
    m_landed->setVisible(anything && landed > 0);
}

void GoalOverviewView::presentMemory(const OverviewCollapse& folds)
{
    const Wire::Goal* record = m_state.taskSource().factoryGoal(m_goalID);
    const std::vector<Wire::Memory>& memories = m_state.factory().memories();
    const bool open = !folds.folds(OverviewSection::memory);
    m_memoryHeader->present(QStringLiteral("Memory"), int(OverviewRules::goalMemoryCount(record, memories)), open);
    const std::string goalName = ZezuzozData::goal(m_state.liveData(), m_goalID).name;
    if (m_memoryList && !open)
        delete m_memoryList;
    if (!open || (m_memoryList && goalName == m_memoryGoal))
        return;
    m_memoryGoal = goalName;
    if (m_memoryList) {
        m_memoryList->start(OverviewRules::startingMemoryFilter(record, memories));
        return;
    }
    m_memoryList = new MemoryList(m_state, OverviewRules::startingMemoryFilter(record, memories), true, m_content);
    m_memoryList->setObjectName(QStringLiteral("overview.memory.list"));
    m_memoryColumn->addWidget(m_memoryList);
}

void GoalOverviewView::presentDocs()
{
    std::string goalName = ZezuzozData::goal(m_state.liveData(), m_goalID).name;
    if (m_docs) {
        m_docs->showGoal(std::move(goalName));
        return;
    }
    m_docs = new GoalDocsSection(m_state, std::move(goalName), m_content);
    m_docs->setObjectName(QStringLiteral("overview.docs"));
    m_column->insertWidget(m_column->count() - 1, m_docs);
}

// The scripted demo folds a block, or lights a lane and drops a task on it a moment later; the drop
// happens even when the page has gone by then.
void GoalOverviewView::onDemo(const QString& name, const QVariant& object)
{
    if (name != overviewText(demo))
        return;
    const QStringList words = object.toStringList();
    if (words.size() < 2)
        return;
    const QString& verb = words[0];
    const std::string argument = words[1].toStdString();
    if (verb == QStringLiteral("toggle")) {
        if (const std::optional<OverviewSection> section = overviewSection(argument))
            toggle(*section);
        return;
    }
    const bool queue = verb == QStringLiteral("dropqueue");
    if (!queue && verb != QStringLiteral("dropdrafts"))
        return;
    OverviewLane* lit = m_lanes.at(queue ? OverviewSection::queue : OverviewSection::drafts);
    lit->setTargeted(true);
    QPointer<OverviewLane> litLane(lit);
    AppState& state = m_state;
    const std::vector<std::string> drafts = ids(OverviewGrouping::List::drafts);
    const std::string goalID = m_goalID;
    QTimer::singleShot(demoDropDelayMs, &state, [litLane, &state, queue, argument, drafts, goalID] {
        if (queue) {
            if (OverviewRules::takesOnQueue(state.taskSource().tasks(), goalID, argument))
                state.operations().queue(argument, std::nullopt);
        } else if (OverviewRules::takesOnDrafts(drafts, argument)) {
            state.operations().rankDraft(argument, std::nullopt);
        }
        if (litLane)
            litLane->setTargeted(false);
    });
}
