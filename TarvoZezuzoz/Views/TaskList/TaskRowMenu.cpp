#include "TaskRowMenu.h"

#include <TarvoZezuzoz/Models/TaskActions.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QMenu>

#include <algorithm>
#include <iterator>

namespace {

QString qText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QAction* addAction(QMenu& menu, TaskAction action)
{
    QAction* item = menu.addAction(qText(title(action)));
    item->setObjectName(QStringLiteral("taskMenu.") + qText(rawValue(action)));
    if (const auto symbol = Icons::find(icon(action)))
        item->setIcon(Icons::icon(*symbol, Theme::text.in(schemeOf(menu.palette())), 14));
    return item;
}

void addMoveTargets(QMenu& menu, AppState& state, const std::string& id)
{
    QMenu* goals = menu.addMenu(qText(title(TaskAction::moveToGoal)));
    goals->setObjectName(QStringLiteral("taskMenu.moveToGoal"));
    for (const AppState::MoveTarget& target : state.moveTargets(id)) {
        QAction* item = goals->addAction(QString::fromStdString(target.goal.name));
        item->setEnabled(!target.blocked);
        if (target.blocked)
            item->setToolTip(QString::fromStdString(*target.blocked));
        QObject::connect(item, &QAction::triggered, &menu, [&state, id, goal = target.goal.id] { state.moveToGoal(id, goal); });
    }
}

// The handler that presents the action in the list, for the actions the list presents itself.
const std::function<void()>* presenter(TaskAction action, const TaskRowMenu::Handlers& handlers)
{
    switch (action) {
    case TaskAction::cancel: return &handlers.cancel;
    case TaskAction::rename: return &handlers.rename;
    case TaskAction::schedule: return &handlers.schedule;
    default: return nullptr;
    }
}

void addItem(QMenu& menu, AppState& state, const ZezuzozTask& task, TaskAction action, const TaskRowMenu::Handlers& handlers)
{
    const std::string id = task.id;
    if (action == TaskAction::moveToGoal)
        return addMoveTargets(menu, state, id);
    if (const std::function<void()>* present = presenter(action, handlers)) {
        QObject::connect(addAction(menu, action), &QAction::triggered, &menu, *present);
        return;
    }
    QAction* item = addAction(menu, action);
    switch (action) {
    case TaskAction::toggleShareable:
        item->setCheckable(true);
        item->setChecked(task.shareable);
        QObject::connect(item, &QAction::toggled, &menu, [&state, id](bool shareable) { state.setShareable(id, shareable); });
        return;
    default:
        QObject::connect(item, &QAction::triggered, &menu, [&state, id, action] { state.perform(action, id); });
        return;
    }
}

} // namespace

namespace TaskRowMenu {

QMenu* build(AppState& state, const ZezuzozTask& task, Handlers handlers, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("taskList.menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const TaskActions::Context context = state.taskActionContext(task, static_cast<bool>(handlers.schedule), false);
    bool first = true;
    for (const TaskActions::Group& group : TaskActions::menu(task, context)) {
        TaskActions::Group shown;
        std::ranges::copy_if(group, std::back_inserter(shown), [&](TaskAction action) {
            const std::function<void()>* present = presenter(action, handlers);
            return !present || *present;
        });
        if (shown.empty())
            continue;
        if (!std::exchange(first, false))
            menu->addSeparator();
        for (const TaskAction action : shown)
            addItem(*menu, state, task, action, handlers);
    }
    return menu;
}

} // namespace TaskRowMenu
