#pragma once

// A task's actions as menu items, and the actions menu button that bundles them with what they open.
//
// `TaskActionButtons` is the one list every task menu and context menu reaches a task's actions
// through: the groups the action catalogue offers for the task now, a separator between groups, the
// shareable toggle as a check item, "Move to goal" as a submenu, cancel marked destructive. The
// actions that open something (cancel, rename, schedule, assign) go to the caller's handlers and
// are offered only with one; every other action runs through the app state.
//
// `TaskActionsMenu` is the borderless "Task actions" button of a task page and its inspector. It owns
// the cancel confirmation, the rename dialog and the schedule popover its items open. Each opens when
// its item is chosen here or when the app state names this task for it (the command palette does);
// closing it, by any means, clears both, so what the palette opened does not come back. When several
// menus of one task are on screen, the state's request opens one dialog, not one per menu.

#include <TarvoZezuzoz/Components/Task/TaskPresentations.h>
#include <TarvoZezuzoz/Models/TaskActions.h>

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QToolButton>

#include <array>
#include <functional>
#include <optional>
#include <string>

class AppState;

class TaskActionButtons final : public QMenu {
    Q_OBJECT

public:
    // Each of these is offered only with its handler.
    struct Handlers {
        std::function<void()> confirmCancel;
        std::function<void()> rename;
        std::function<void()> schedule;
        std::function<void()> assign;
    };

    TaskActionButtons(AppState& state, std::string taskID, Handlers handlers, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_taskID; }

private:
    void addGroups();
    void addItem(TaskAction action);
    QAction* addActionItem(TaskAction action);
    const std::function<void()>* handler(TaskAction action) const;

    AppState& m_state;
    std::string m_taskID;
    Handlers m_handlers;
};

class TaskActionsMenu final : public QToolButton {
    Q_OBJECT

public:
    // The label's side on the task page; the inspector passes 24.
    static constexpr int pageSide = 28;

    TaskActionsMenu(AppState& state, std::string taskID, int side = pageSide, QWidget* parent = nullptr);
    ~TaskActionsMenu() override;

    const std::string& taskID() const { return m_taskID; }
    // The list of items, built afresh each time the menu opens; none while closed.
    TaskActionButtons* items() const { return m_items; }
    // Builds the list and shows it below the button.
    void openItems();
    // Whether the presentation asked for here is up, from this menu or from the state.
    bool isPresenting(TaskPresentation presentation) const;
    // Whether this menu's own item raised it (it stays raised until the presentation closes).
    bool isRaised(TaskPresentation presentation) const;
    TaskPresentations& presentations() const { return *m_presentations; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void tintLabel();
    void raise(TaskPresentation presentation);
    // Opens what this menu's flags or the state's ids ask for.
    void follow(TaskPresentations::Opening opening = TaskPresentations::Opening::asked);
    bool asked(TaskPresentation presentation) const;
    bool openElsewhere(TaskPresentation presentation) const;
    std::optional<std::string> stateRequest(TaskPresentation presentation) const;
    void clearStateRequest(TaskPresentation presentation);
    void presentationClosed(TaskPresentation presentation);
    static std::size_t slot(TaskPresentation presentation);

    AppState& m_state;
    std::string m_taskID;
    int m_side;
    TaskPresentations* m_presentations;
    QMetaObject::Connection m_followsPopovers;
    QPointer<TaskActionButtons> m_items;
    std::array<bool, TaskPresentations::all.size()> m_raised{};
};
