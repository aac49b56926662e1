#include "TaskList.h"

#include "PinnedGroupHeader.h"
#include "TaskFilterProxy.h"
#include "TaskGroupsProxy.h"
#include "TaskRowDelegate.h"
#include "TaskRowMenu.h"

#include <TarvoZezuzoz/Components/Task/TaskProgressFooter.h>
#include <TarvoZezuzoz/Models/TaskList/TaskListRules.h>
#include <TarvoZezuzoz/Platform/SpringScroll.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskListModel.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <QApplication>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int bottomPadding = 24;
// Between a row and the popover that opens below it.
constexpr int popoverGap = 4;

// Under the row and centred on it, kept on the row's screen.
void placeBelow(QWidget& popover, const QRect& row)
{
    QPoint place(row.center().x() - popover.width() / 2, row.bottom() + 1 + popoverGap);
    if (const QScreen* screen = QGuiApplication::screenAt(row.center())) {
        const QRect room = screen->availableGeometry();
        place.setX(qBound(room.left(), place.x(), qMax(room.left(), room.right() - popover.width())));
        place.setY(qBound(room.top(), place.y(), qMax(room.top(), room.bottom() - popover.height())));
    }
    popover.move(place);
}

// A list view with room below its last line, which keeps its pinned header in place as its geometry
// changes.
class GroupedListView final : public QListView {
public:
    GroupedListView(std::function<void()> placed, QWidget* parent) : QListView(parent), m_placed(std::move(placed)) {}

protected:
    // Qt's list view lays every line out again and repaints the whole viewport after any change of
    // data, in case a line's height changed. A line's height follows its kind alone (a header or a
    // task's row), and a change of data never changes a line's kind: the groups proxy tells that as
    // lines removed and inserted. So a change in place keeps the layout, and a changed line repaints
    // only its own rectangle.
    void dataChanged(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) override
    {
        QAbstractItemView::dataChanged(first, last, roles);
    }

    void updateGeometries() override
    {
        QListView::updateGeometries();
        QScrollBar* bar = verticalScrollBar();
        if (model() && model()->rowCount() > 0)
            bar->setMaximum(bar->maximum() + bottomPadding);
        m_placed();
    }

private:
    std::function<void()> m_placed;
};

} // namespace

TaskListView::TaskListView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_model(new TaskListModel(state.taskSource(), this)), m_filter(new TaskFilterProxy(*m_model, this)),
      m_groups(new TaskGroupsProxy(*m_filter, this)), m_delegate(new TaskRowDelegate(state, this)),
      m_view(new GroupedListView([this] { placePinnedHeader(); }, this)), m_pages(new QStackedLayout(this)), m_singleClick(new QTimer(this)),
      m_presentations(new TaskPresentations(state, *this)), m_redraw(new QTimer(this)), m_prepare(new QTimer(this))
{
    setObjectName(QStringLiteral("TaskListView"));
    build();
    connect(m_groups, &TaskGroupsProxy::arrangementChanged, this, &TaskListView::followArrangement);
    connect(&m_state.navigation(), &Navigation::changed, this, &TaskListView::followNavigation);
    connect(&m_state.windowLayout(), &WindowLayout::changed, this, &TaskListView::followWindow);
    connect(&m_state.preferences(), &Preferences::changed, this, &TaskListView::followWindow);
    connect(&m_state.popovers(), &TaskPopovers::changed, this, &TaskListView::followSchedulingTask);
    followWindow();
}

TaskListView::~TaskListView() = default;

void TaskListView::build()
{
    m_pinned = new PinnedGroupHeader(*m_view, *m_groups, *m_delegate);
    m_view->setObjectName(QStringLiteral("taskList.rows"));
    m_view->setModel(m_groups);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->viewport()->setAutoFillBackground(false);
    m_pages->addWidget(m_view);
    connect(m_view, &QListView::clicked, this, &TaskListView::rowClicked);
    connect(m_view, &QListView::doubleClicked, this, &TaskListView::rowDoubleClicked);
    connect(m_view, &QWidget::customContextMenuRequested, this, &TaskListView::openMenu);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_pinned, &PinnedGroupHeader::place);
    connect(m_pinned, &PinnedGroupHeader::clicked, this, [this](TaskState state) {
        toggleGroup(state);
        m_view->scrollTo(m_groups->headerOf(state), QAbstractItemView::PositionAtTop);
    });
    m_singleClick->setSingleShot(true);
    m_singleClick->setInterval(QApplication::doubleClickInterval());
    connect(m_singleClick, &QTimer::timeout, this, [this] { clickTask(std::exchange(m_pendingClick, {})); });
    connect(m_presentations, &TaskPresentations::closed, this, &TaskListView::presentationClosed);
    m_redraw->setInterval(TaskProgressFooter::redrawInterval);
    connect(m_redraw, &QTimer::timeout, this, &TaskListView::redrawMovingFooters);
    connect(m_prepare, &QTimer::timeout, this, &TaskListView::takePreparationStep);
    // The redraw runs only while a row on screen moves: any change of rows or scroll looks again.
    const auto look = [this] { followMovingFooters(); };
    connect(m_groups, &QAbstractItemModel::dataChanged, this, look);
    connect(m_groups, &QAbstractItemModel::rowsInserted, this, look);
    connect(m_groups, &QAbstractItemModel::modelReset, this, look);
    connect(m_groups, &QAbstractItemModel::layoutChanged, this, look);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, look);
}

void TaskListView::setScope(const GoalTaskScope& scope)
{
    if (m_scope && *m_scope == scope)
        return;
    const bool anotherGoal = !m_scope || m_scope->goalID != scope.goalID;
    showTasks({[scope](const ZezuzozTask& task) { return scope.shows(task); }, false, std::nullopt}, anotherGoal);
    m_scope = scope;
}

void TaskListView::setShown(Shown shown)
{
    showTasks(std::move(shown), false);
}

void TaskListView::showTasks(Shown shown, bool anotherList)
{
    m_scope.reset();
    m_shown = std::move(shown);
    delete m_empty;
    m_empty = nullptr;
    if (m_shown.empty) {
        m_empty = new EmptyStateView(*m_shown.empty, this);
        m_empty->setObjectName(QStringLiteral("taskList.empty"));
        m_pages->addWidget(m_empty);
    }
    m_groups->setFolded({});
    followWindow();
    // The groups tell every new filter as an arrangement changed, which the list follows then: the
    // goal's thousands of rows are handed to the keyboard once.
    m_filter->setShows(m_shown.shows, anotherList);
}

const std::set<TaskState>& TaskListView::folded() const
{
    return m_groups->folded();
}

void TaskListView::toggleGroup(TaskState state)
{
    m_groups->toggle(state);
}

bool TaskListView::isCompact() const
{
    return TaskListRules::isCompact(m_state.windowLayout().windowWidth(), m_state.windowLayout().sidebarSpace(), m_state.taskPanelVisible());
}

bool TaskListView::showsEmptyState() const
{
    return m_empty && m_pages->currentWidget() == m_empty;
}

TaskKeyNav::Layout TaskListView::keyboardLayout() const
{
    return TaskKeyNav::Layout::list(m_groups->keyboardOrder());
}

QRect TaskListView::rowRect(const std::string& id) const
{
    const QModelIndex row = m_groups->rowOf(id);
    return row.isValid() ? m_view->visualRect(row) : QRect();
}

void TaskListView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    publishKeyboardLayout();
    followMovingFooters();
    prepareRows();
}

// The first rows drawn in the process would find the fonts, symbols and member pictures on the
// spot, in the turn that brings them (a snapshot's, say). The list prepares them instead in the idle
// turns after it first shows, a step in each.
void TaskListView::prepareRows()
{
    if (std::exchange(m_prepared, true))
        return;
    m_preparations = m_delegate->painter().preparations(schemeOf(*m_view), devicePixelRatioF(), m_state.taskSource().me());
    std::ranges::reverse(m_preparations);
    m_prepare->start(0);
}

void TaskListView::takePreparationStep()
{
    if (m_preparations.empty())
        return m_prepare->stop();
    const std::function<void()> step = std::move(m_preparations.back());
    m_preparations.pop_back();
    step();
}

void TaskListView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_redraw->stop();
}

// Spinners and merge countdowns move by themselves: only the rows on screen that show one are drawn
// again.
std::vector<QRect> TaskListView::movingFooterRows() const
{
    std::vector<QRect> moving;
    const QRect visible = m_view->viewport()->rect();
    QModelIndex row = m_view->indexAt(visible.topLeft());
    for (; row.isValid() && m_view->visualRect(row).top() <= visible.bottom(); row = row.siblingAtRow(row.row() + 1))
        if (const ZezuzozTask* task = m_groups->task(row); task && TaskProgressFooter(m_state, *task, true).animates())
            moving.push_back(m_view->visualRect(row));
    return moving;
}

bool TaskListView::redrawsFooters() const
{
    return m_redraw->isActive();
}

void TaskListView::followMovingFooters()
{
    if (!isVisible() || movingFooterRows().empty())
        m_redraw->stop();
    else if (!m_redraw->isActive())
        m_redraw->start();
}

// Nothing on screen moving, nothing to redraw: the timer stops until a change brings a moving row.
void TaskListView::redrawMovingFooters()
{
    const std::vector<QRect> moving = movingFooterRows();
    for (const QRect& row : moving)
        m_view->viewport()->update(row);
    if (moving.empty())
        m_redraw->stop();
}

void TaskListView::followArrangement()
{
    showEmptyOrList();
    publishKeyboardLayout();
    placePinnedHeader();
}

// The list view lays itself out before the header exists.
void TaskListView::placePinnedHeader()
{
    if (m_pinned)
        m_pinned->place();
}

void TaskListView::showEmptyOrList()
{
    const bool none = m_groups->rowCount() == 0;
    m_pages->setCurrentWidget(none && m_empty ? static_cast<QWidget*>(m_empty) : m_view);
}

// Only the list on screen steers the keyboard; one made hidden waits until it shows.
void TaskListView::publishKeyboardLayout()
{
    if (!isVisible())
        return;
    m_keyNav.setLayout(showsEmptyState() ? TaskKeyNav::Layout::empty() : keyboardLayout());
}

void TaskListView::followNavigation()
{
    followWindow();
    if (m_state.navigation().keyboardCursor() != m_lastCursor) {
        m_lastCursor = m_state.navigation().keyboardCursor();
        scrollToCursor();
    }
    m_view->viewport()->update();
}

void TaskListView::followWindow()
{
    const TaskListRules::Columns columns = TaskListRules::columns(isCompact(), m_shown.showGoal);
    if (columns == m_delegate->columns())
        return;
    m_delegate->setColumns(columns);
    m_view->viewport()->update();
}

// The row under the cursor comes into sight below the pinned header.
void TaskListView::scrollToCursor()
{
    if (!m_lastCursor)
        return;
    const QModelIndex row = m_groups->rowOf(*m_lastCursor);
    if (!row.isValid())
        return;
    SpringScroll::glide(*m_view, Springs::quick, [this, row] {
        m_view->scrollTo(row, QAbstractItemView::EnsureVisible);
        const QRect shown = m_view->visualRect(row);
        if (shown.top() < TaskRowPainter::headerHeight && m_view->verticalScrollBar()->value() > 0)
            m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() - (TaskRowPainter::headerHeight - shown.top()));
    });
}

void TaskListView::rowClicked(const QModelIndex& index)
{
    if (m_groups->isHeader(index))
        return toggleGroup(static_cast<TaskState>(index.data(TaskGroupsProxy::stateRole).toInt()));
    const std::string id = index.data(TaskGroupsProxy::idRole).toString().toStdString();
    if (id.empty())
        return;
    // In panel mode a double click opens the page instead: the single click waits to see.
    if (m_state.navigation().taskOpening() == Navigation::TaskOpening::panel) {
        m_pendingClick = id;
        m_singleClick->start();
        return;
    }
    clickTask(id);
}

void TaskListView::rowDoubleClicked(const QModelIndex& index)
{
    if (m_groups->isHeader(index) || m_state.navigation().taskOpening() != Navigation::TaskOpening::panel)
        return;
    const std::string id = index.data(TaskGroupsProxy::idRole).toString().toStdString();
    if (id.empty())
        return;
    m_singleClick->stop();
    m_pendingClick.clear();
    m_state.navigation().setKeyboardCursor(id);
    m_state.openFocus(id);
}

void TaskListView::clickTask(const std::string& id)
{
    if (id.empty())
        return;
    m_state.navigation().setKeyboardCursor(id);
    m_state.toggleTask(id);
}

void TaskListView::openMenu(const QPoint& at)
{
    const ZezuzozTask* task = m_groups->task(m_view->indexAt(at));
    if (!task)
        return;
    const ZezuzozTask shown = *task;
    const auto presenter = [this, shown](TaskPresentation presentation) -> std::function<void()> {
        return [this, shown, presentation] { present(presentation, shown); };
    };
    m_menu = TaskRowMenu::build(m_state, *task,
                                {presenter(TaskPresentation::confirmCancel), presenter(TaskPresentation::rename),
                                 presenter(TaskPresentation::scheduling), presenter(TaskPresentation::assigning)},
                                this);
    m_menu->popup(m_view->viewport()->mapToGlobal(at));
}

// The confirmation and the rename dialog belong to the whole list; the schedule and assign popovers open at
// their row, and only while the row is in the list.
void TaskListView::present(TaskPresentation presentation, const ZezuzozTask& task)
{
    switch (presentation) {
    case TaskPresentation::confirmCancel:
        m_cancelling = task.id;
        break;
    case TaskPresentation::rename:
        m_renaming = task.id;
        break;
    case TaskPresentation::scheduling:
    case TaskPresentation::assigning: {
        (presentation == TaskPresentation::scheduling ? m_scheduling : m_assigning) = task.id;
        const QRect row = rowRect(task.id);
        if (row.isEmpty())
            return;
        const QRect anchor(m_view->viewport()->mapTo(this, row.topLeft()), row.size());
        m_presentations->open(presentation, task, anchor);
        if (QWidget* popover = m_presentations->presented(presentation))
            placeBelow(*popover, QRect(mapToGlobal(anchor.topLeft()), anchor.size()));
        return;
    }
    }
    m_presentations->open(presentation, task);
}

void TaskListView::presentationClosed(TaskPresentation presentation)
{
    switch (presentation) {
    case TaskPresentation::confirmCancel: m_cancelling.reset(); return;
    case TaskPresentation::rename: m_renaming.reset(); return;
    case TaskPresentation::scheduling:
        // The palette's request is answered once the popover it opened has closed.
        if (m_scheduling && m_state.popovers().schedulingTask() == m_scheduling)
            m_state.popovers().setSchedulingTask(std::nullopt);
        m_scheduling.reset();
        return;
    case TaskPresentation::assigning: m_assigning.reset(); return;
    }
}

// Scheduling asked for elsewhere (the command palette) opens at the task's row when the list on
// screen shows it.
void TaskListView::followSchedulingTask()
{
    const auto& asked = m_state.popovers().schedulingTask();
    if (!asked || !isVisible() || m_presentations->isOpen(TaskPresentation::scheduling))
        return;
    if (const ZezuzozTask* task = m_groups->task(m_groups->rowOf(*asked))) {
        m_view->scrollTo(m_groups->rowOf(*asked), QAbstractItemView::EnsureVisible);
        present(TaskPresentation::scheduling, *task);
    }
}

const std::optional<std::string>& TaskListView::presentedFor(TaskPresentation presentation) const
{
    static const std::optional<std::string> none;
    switch (presentation) {
    case TaskPresentation::confirmCancel: return m_cancelling;
    case TaskPresentation::rename: return m_renaming;
    case TaskPresentation::scheduling: return m_scheduling;
    case TaskPresentation::assigning: return m_assigning;
    }
    return none;
}
