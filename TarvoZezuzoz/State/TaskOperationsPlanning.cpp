// Approving a plan, or sending a task (back) to planning.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>

void TaskOperations::approvePlan(const std::string& id, bool keepTitle)
{
    if (!m_state.taskForAction(id, "approvePlan"))
        return;
    if (!m_state.taskSource().isLive()) {
        if (!m_state.afterDemoDelay(id, InFlight::Kind::approvePlan, [this, id, keepTitle] { approvePlanInMockup(id, keepTitle); }))
            approvePlanInMockup(id, keepTitle);
        return;
    }
    if (!m_state.taskSource().isConnected())
        return m_state.showOfflineToast();
    if (!m_state.beginInFlight(id, InFlight::Kind::approvePlan))
        return;
    Wire::ClientMessageTaskApprovePlan message{id, std::nullopt};
    if (keepTitle)
        message.keepTitle = true;
    // An approval that did not go out is not under way, so it may be pressed again at once.
    if (!m_state.client().send(message))
        m_state.endInFlight(id);
}

void TaskOperations::plan(const std::string& id)
{
    if (!m_state.taskForAction(id, "plan"))
        return;
    if (m_state.taskSource().isLive()) {
        m_state.sendAction(Wire::ClientMessageTaskPlan{id});
        return;
    }
    changeSampleTask(id, [](ZezuzozTask& task) { task.state = TaskState::planning; });
}
