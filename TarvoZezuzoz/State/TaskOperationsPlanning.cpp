// Approving a plan, or sending a task (back) to planning.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/TaskSource.h>

void TaskOperations::approvePlan(const std::string& id, bool keepTitle)
{
    if (!m_moves.taskForAction(id, "approvePlan"))
        return;
    if (!m_taskSource.isLive()) {
        if (!m_moves.afterDemoDelay(id, InFlight::Kind::approvePlan, [this, id, keepTitle] { approvePlanInMockup(id, keepTitle); }))
            approvePlanInMockup(id, keepTitle);
        return;
    }
    if (!m_taskSource.isConnected())
        return m_moves.showOfflineToast();
    if (!m_moves.beginInFlight(id, InFlight::Kind::approvePlan))
        return;
    Wire::ClientMessageTaskApprovePlan message{id, std::nullopt};
    if (keepTitle)
        message.keepTitle = true;
    // An approval that did not go out is not under way, so it may be pressed again at once.
    if (!m_client.send(message))
        m_moves.endInFlight(id);
}

void TaskOperations::plan(const std::string& id)
{
    if (!m_moves.taskForAction(id, "plan"))
        return;
    if (m_taskSource.isLive()) {
        m_moves.sendAction(Wire::ClientMessageTaskPlan{id});
        return;
    }
    changeSampleTask(id, [](ZezuzozTask& task) { task.state = TaskState::planning; });
}
