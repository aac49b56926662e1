#pragma once

// The actions menu of one task row: the groups of the task's menu actions with a separator between
// groups. Cancelling, renaming, scheduling and assigning come back to the list, which presents them; moving
// opens a submenu of the goals the task may move to; sharing is a check item; every other action
// runs through the app state.

#include <functional>

class AppState;
class QMenu;
class QWidget;
struct ZezuzozTask;

namespace TaskRowMenu {

// Each of these is offered only with its handler.
struct Handlers {
    std::function<void()> cancel;
    std::function<void()> rename;
    std::function<void()> schedule;
    std::function<void()> assign;
};

// A menu that deletes itself once closed.
QMenu* build(AppState& state, const ZezuzozTask& task, Handlers handlers, QWidget* parent);

} // namespace TaskRowMenu
