#include <TarvoZezuzoz/Views/TaskParts/MoveToGoal.h>

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/MoveTarget.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

TaskMoveGoalMenu::TaskMoveGoalMenu(AppState& state, std::string taskID, QWidget* parent)
    : QMenu(QStringLiteral("Move to goal"), parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("taskMenu.moveToGoal"));
    setToolTipsVisible(true);
    if (const std::optional<Symbol> symbol = Icons::find("folder"))
        setIcon(Icons::icon(*symbol, Theme::text, 14));
    addTargets();
    setEnabled(!isEmpty());
}

void TaskMoveGoalMenu::addTargets()
{
    const QString id = QString::fromStdString(m_taskID);
    for (const MoveTarget& target : m_state.palette().moveTargets(m_taskID)) {
        const QString name = QString::fromStdString(target.goal.name);
        QAction* entry = addAction(target.blocked ? name + QStringLiteral(" \u2014 ") + QString::fromStdString(*target.blocked) : name);
        entry->setEnabled(!target.blocked);
        entry->setToolTip(target.blocked ? QString::fromStdString(*target.blocked)
                                         : QStringLiteral("Move ") + id + QStringLiteral(" to ") + name + QStringLiteral("; it keeps its id"));
        connect(entry, &QAction::triggered, this, [this, goal = target.goal.id] { m_state.operations().moveToGoal(m_taskID, goal); });
    }
}
