#pragma once

// What can be done next with a task before it runs, as a short row of buttons: a filled primary
// button for the step that moves the task forward, then bordered buttons for its alternatives. A
// task without such a step shows nothing and takes no room. While a plan approval of the task is on
// its way, the alternatives are disabled so that no second step starts before it lands.

#include <TarvoZezuzoz/Models/TaskParts/TaskNextAction.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <string>
#include <vector>

class AppState;
class FlowLayout;
class QAbstractButton;
class TaskPresentations;

class TaskActionBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int buttonSpacing = 8;

    TaskActionBar(AppState& state, std::string taskID, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_taskID; }
    // The actions shown, primary first, as last drawn.
    const std::vector<TaskNextAction>& actions() const { return m_actions; }
    // The button of a shown action; none when it is not shown.
    QAbstractButton* button(TaskNextAction action) const;
    // Whether the schedule popover is open.
    bool isScheduling() const;
    TaskPresentations& presentations() const { return *m_presentations; }
    // Reads the task again; the state's changes call it, coalesced.
    void refresh();

private:
    void rebuild(const std::vector<TaskNextAction>& actions);
    QAbstractButton* makeButton(TaskNextAction action, bool primary);
    void perform(TaskNextAction action);
    void scheduleRefresh();
    // Hides the bar while there is nothing to offer; never shows a bar no one placed.
    void showContent(bool shown);

    AppState& m_state;
    std::string m_taskID;
    FlowLayout* m_flow;
    TaskPresentations* m_presentations;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    std::vector<TaskNextAction> m_actions;
    std::vector<QAbstractButton*> m_buttons;
    bool m_hasContent = true;
};
