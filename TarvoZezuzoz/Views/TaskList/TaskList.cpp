#include "TaskList.h"

#include "PinnedGroupHeader.h"
#include "TaskFilterProxy.h"
#include "TaskGroupsProxy.h"
#include "TaskRowDelegate.h"

#include <TarvoZezuzoz/Models/TaskListRules.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskListModel.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>

namespace {

constexpr int bottomPadding = 24;

// A list view with room below its last line, which keeps its pinned header in place as its geometry
// changes.
class GroupedListView final : public QListView {
public:
    GroupedListView(std::function<void()> placed, QWidget* parent) : QListView(parent), m_placed(std::move(placed)) {}

protected:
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
    : QWidget(parent), m_state(state), m_model(new TaskListModel(state, this)), m_filter(new TaskFilterProxy(*m_model, this)),
      m_groups(new TaskGroupsProxy(*m_filter, this)), m_delegate(new TaskRowDelegate(state, this)),
      m_view(new GroupedListView([this] { m_pinned->place(); }, this)), m_pinned(new PinnedGroupHeader(*m_view, *m_groups, *m_delegate)),
      m_pages(new QStackedLayout(this)), m_singleClick(new QTimer(this))
{
    setObjectName(QStringLiteral("TaskListView"));
    build();
    connect(m_groups, &TaskGroupsProxy::arrangementChanged, this, &TaskListView::followArrangement);
    connect(&m_state, &AppState::navigationChanged, this, &TaskListView::followNavigation);
    connect(&m_state, &AppState::windowChanged, this, &TaskListView::followWindow);
    connect(&m_state, &AppState::preferencesChanged, this, &TaskListView::followWindow);
    followWindow();
}

TaskListView::~TaskListView() = default;

void TaskListView::build()
{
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
    m_view->viewport()->setAutoFillBackground(false);
    m_pages->addWidget(m_view);
    connect(m_view, &QListView::clicked, this, &TaskListView::rowClicked);
    connect(m_view, &QListView::doubleClicked, this, &TaskListView::rowDoubleClicked);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_pinned, &PinnedGroupHeader::place);
    connect(m_pinned, &PinnedGroupHeader::clicked, this, [this](TaskState state) {
        toggleGroup(state);
        m_view->scrollTo(m_groups->headerOf(state), QAbstractItemView::PositionAtTop);
    });
    m_singleClick->setSingleShot(true);
    m_singleClick->setInterval(QApplication::doubleClickInterval());
    connect(m_singleClick, &QTimer::timeout, this, [this] { clickTask(std::exchange(m_pendingClick, {})); });
}

void TaskListView::setScope(const GoalTaskScope& scope)
{
    if (m_scope && *m_scope == scope)
        return;
    setShown({[scope](const ZezuzozTask& task) { return scope.shows(task); }, false, std::nullopt});
    m_scope = scope;
}

void TaskListView::setShown(Shown shown)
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
    m_filter->setShows(m_shown.shows);
    followWindow();
    followArrangement();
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
    return TaskListRules::isCompact(m_state.windowWidth(), m_state.sidebarSpace(), m_state.taskPanelVisible());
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
}

void TaskListView::followArrangement()
{
    showEmptyOrList();
    publishKeyboardLayout();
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
    m_state.setNavLayout(showsEmptyState() ? TaskKeyNav::Layout::empty() : keyboardLayout());
    m_state.navPrimary = nullptr;
}

void TaskListView::followNavigation()
{
    followWindow();
    if (m_state.keyboardCursor() != m_lastCursor) {
        m_lastCursor = m_state.keyboardCursor();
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
    m_view->scrollTo(row, QAbstractItemView::EnsureVisible);
    const QRect shown = m_view->visualRect(row);
    if (shown.top() < TaskRowPainter::headerHeight && m_view->verticalScrollBar()->value() > 0)
        m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() - (TaskRowPainter::headerHeight - shown.top()));
}

void TaskListView::rowClicked(const QModelIndex& index)
{
    if (m_groups->isHeader(index))
        return toggleGroup(static_cast<TaskState>(index.data(TaskGroupsProxy::stateRole).toInt()));
    const std::string id = index.data(TaskGroupsProxy::idRole).toString().toStdString();
    if (id.empty())
        return;
    // In panel mode a double click opens the page instead: the single click waits to see.
    if (m_state.taskOpening() == AppState::TaskOpening::panel) {
        m_pendingClick = id;
        m_singleClick->start();
        return;
    }
    clickTask(id);
}

void TaskListView::rowDoubleClicked(const QModelIndex& index)
{
    if (m_groups->isHeader(index) || m_state.taskOpening() != AppState::TaskOpening::panel)
        return;
    const std::string id = index.data(TaskGroupsProxy::idRole).toString().toStdString();
    if (id.empty())
        return;
    m_singleClick->stop();
    m_pendingClick.clear();
    m_state.setKeyboardCursor(id);
    m_state.openFocus(id);
}

void TaskListView::clickTask(const std::string& id)
{
    if (id.empty())
        return;
    m_state.setKeyboardCursor(id);
    m_state.toggleTask(id);
}
