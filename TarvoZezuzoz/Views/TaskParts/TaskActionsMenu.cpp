#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskActionsMenu.h>

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/Views/TaskParts/MoveToGoal.h>

#include <QEvent>

#include <algorithm>
#include <vector>

namespace {

QString menuText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Every actions menu on screen, so that a request from the state opens one dialog per task.
std::vector<const TaskActionsMenu*>& openMenus()
{
    static std::vector<const TaskActionsMenu*> menus;
    return menus;
}

} // namespace

// The list of items -------------------------------------------------------------------------------

TaskActionButtons::TaskActionButtons(AppState& state, std::string taskID, Handlers handlers, QWidget* parent)
    : QMenu(parent), m_state(state), m_taskID(std::move(taskID)), m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("taskActionButtons"));
    setToolTipsVisible(true);
    addGroups();
}

const std::function<void()>* TaskActionButtons::handler(TaskAction action) const
{
    switch (action) {
    case TaskAction::cancel: return &m_handlers.confirmCancel;
    case TaskAction::rename: return &m_handlers.rename;
    case TaskAction::schedule: return &m_handlers.schedule;
    case TaskAction::assign: return &m_handlers.assign;
    default: return nullptr;
    }
}

void TaskActionButtons::addGroups()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task)
        return;
    const TaskActions::Context context =
        m_state.palette().taskActionContext(*task, static_cast<bool>(m_handlers.schedule), static_cast<bool>(m_handlers.assign));
    bool first = true;
    for (const TaskActions::Group& group : TaskActions::menu(*task, context)) {
        TaskActions::Group shown;
        std::ranges::copy_if(group, std::back_inserter(shown), [&](TaskAction action) {
            const std::function<void()>* present = handler(action);
            return !present || *present;
        });
        if (shown.empty())
            continue;
        if (!std::exchange(first, false))
            addSeparator();
        for (const TaskAction action : shown)
            addItem(action);
    }
}

QAction* TaskActionButtons::addActionItem(TaskAction action)
{
    QAction* item = addAction(menuText(::title(action)));
    item->setObjectName(QStringLiteral("taskMenu.") + menuText(rawValue(action)));
    if (const std::optional<Symbol> symbol = Icons::find(::icon(action)))
        item->setIcon(Icons::icon(*symbol, (action == TaskAction::cancel ? Theme::State::cancelled : Theme::text), 14));
    return item;
}

void TaskActionButtons::addItem(TaskAction action)
{
    if (action == TaskAction::moveToGoal) {
        addMenu(new TaskMoveGoalMenu(m_state, m_taskID, this));
        return;
    }
    QAction* item = addActionItem(action);
    if (const std::function<void()>* present = handler(action)) {
        connect(item, &QAction::triggered, this, *present);
        return;
    }
    if (action == TaskAction::toggleShareable) {
        const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
        item->setCheckable(true);
        item->setChecked(task && task->shareable);
        connect(item, &QAction::toggled, this, [this](bool shareable) { m_state.operations().setShareable(m_taskID, shareable); });
        return;
    }
    connect(item, &QAction::triggered, this, [this, action] { m_state.palette().perform(action, m_taskID); });
}

// The menu button -------------------------------------------------------------------------------------

TaskActionsMenu::TaskActionsMenu(AppState& state, std::string taskID, int side, QWidget* parent)
    : QToolButton(parent), m_state(state), m_taskID(std::move(taskID)), m_side(side), m_presentations(new TaskPresentations(state, *this))
{
    setObjectName(QStringLiteral("taskActionsMenu"));
    setAutoRaise(true);
    setFixedSize(side, side);
    setToolTip(QStringLiteral("Task actions"));
    setAccessibleName(QStringLiteral("Task actions"));
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(side * 3 / 5, side * 3 / 5));
    tintLabel();
    openMenus().push_back(this);
    connect(this, &QToolButton::clicked, this, &TaskActionsMenu::openItems);
    connect(m_presentations, &TaskPresentations::closed, this, &TaskActionsMenu::presentationClosed);
    m_followsPopovers = connect(&state.popovers(), &TaskPopovers::changed, this, [this] { follow(); });
    follow(TaskPresentations::Opening::askedAtFirstShow);
}

void TaskActionsMenu::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        tintLabel();
}

void TaskActionsMenu::tintLabel()
{
    if (const std::optional<Symbol> symbol = Icons::find("ellipsis"))
        setIcon(Icons::icon(*symbol, Theme::textMuted, m_side * 0.6));
}

TaskActionsMenu::~TaskActionsMenu()
{
    std::erase(openMenus(), this);
    // Closing its presentations while the button is taken down tells the app state the popovers
    // changed; by then this is no longer a menu to follow them. The state may already be gone, which
    // only the connection itself can tell.
    disconnect(m_followsPopovers);
    disconnect(m_presentations, nullptr, this, nullptr);
}

std::size_t TaskActionsMenu::slot(TaskPresentation presentation)
{
    return static_cast<std::size_t>(presentation);
}

void TaskActionsMenu::openItems()
{
    if (m_items)
        m_items->close();
    const auto raiser = [this](TaskPresentation presentation) -> std::function<void()> { return [this, presentation] { raise(presentation); }; };
    m_items = new TaskActionButtons(m_state, m_taskID,
                                    {raiser(TaskPresentation::confirmCancel), raiser(TaskPresentation::rename),
                                     raiser(TaskPresentation::scheduling), raiser(TaskPresentation::assigning)},
                                    this);
    m_items->setAttribute(Qt::WA_DeleteOnClose);
    HeadlessAnchor::follow(*m_items, *this);
    m_items->popup(mapToGlobal(rect().bottomLeft()));
}

// Opens once the list that asked is gone and the window has its focus back: a popover opened while
// the list closes would close with it.
void TaskActionsMenu::raise(TaskPresentation presentation)
{
    m_raised[slot(presentation)] = true;
    if (m_items)
        connect(m_items, &QObject::destroyed, this, [this] { follow(); }, Qt::QueuedConnection);
    else
        follow();
}

bool TaskActionsMenu::isRaised(TaskPresentation presentation) const
{
    return m_raised[slot(presentation)];
}

bool TaskActionsMenu::isPresenting(TaskPresentation presentation) const
{
    return m_presentations->isOpen(presentation);
}

std::optional<std::string> TaskActionsMenu::stateRequest(TaskPresentation presentation) const
{
    switch (presentation) {
    case TaskPresentation::confirmCancel: return m_state.popovers().confirmingCancel();
    case TaskPresentation::rename: return m_state.popovers().renamingTask();
    case TaskPresentation::scheduling: return m_state.popovers().schedulingTask();
    case TaskPresentation::assigning: return m_state.popovers().assigningTask();
    }
    return std::nullopt;
}

void TaskActionsMenu::clearStateRequest(TaskPresentation presentation)
{
    if (stateRequest(presentation) != m_taskID)
        return;
    switch (presentation) {
    case TaskPresentation::confirmCancel: return m_state.popovers().setConfirmingCancel(std::nullopt);
    case TaskPresentation::rename: return m_state.popovers().setRenamingTask(std::nullopt);
    case TaskPresentation::scheduling: return m_state.popovers().setSchedulingTask(std::nullopt);
    case TaskPresentation::assigning: return m_state.popovers().setAssigningTask(std::nullopt);
    }
}

bool TaskActionsMenu::asked(TaskPresentation presentation) const
{
    return m_raised[slot(presentation)] || stateRequest(presentation) == m_taskID;
}

bool TaskActionsMenu::openElsewhere(TaskPresentation presentation) const
{
    return std::ranges::any_of(openMenus(), [&](const TaskActionsMenu* menu) {
        return menu != this && &menu->m_state == &m_state && menu->m_taskID == m_taskID && menu->isPresenting(presentation);
    });
}

void TaskActionsMenu::follow(TaskPresentations::Opening opening)
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    for (const TaskPresentation presentation : TaskPresentations::all) {
        if (!asked(presentation) || isPresenting(presentation))
            continue;
        if (openElsewhere(presentation)) {
            m_raised[slot(presentation)] = false;
            continue;
        }
        if (!task || !m_presentations->open(presentation, *task, rect(), opening))
            presentationClosed(presentation);
    }
}

void TaskActionsMenu::presentationClosed(TaskPresentation presentation)
{
    m_raised[slot(presentation)] = false;
    clearStateRequest(presentation);
}
