#include "TaskRowMenu.h"

#include <TarvoZezuzoz/Views/TaskParts/TaskActionsMenu.h>

namespace TaskRowMenu {

QMenu* build(AppState& state, const ZezuzozTask& task, Handlers handlers, QWidget* parent)
{
    auto* menu = new TaskActionButtons(state, task.id,
                                       {std::move(handlers.cancel), std::move(handlers.rename), std::move(handlers.schedule), std::move(handlers.assign)},
                                       parent);
    menu->setObjectName(QStringLiteral("taskList.menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

} // namespace TaskRowMenu
