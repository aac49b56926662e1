#include "WindowHandlers.h"

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/State/AppState.h>

WindowHandlers::WindowHandlers(AppState& state, QObject* parent) : QObject(parent), m_state(state)
{
    for (auto signal : {&AppState::navigationChanged, &AppState::tasksChanged, &AppState::clientChanged})
        connect(&state, signal, this, &WindowHandlers::stateChanged);
    connect(&state, &AppState::clientChanged, this, &WindowHandlers::watchClient);
    connect(&state.updater(), &Updater::phaseChanged, this, &WindowHandlers::updatePhaseChanged);
    watchClient();
    m_destination = state.destination().encoded();
    m_taskCount = state.tasks().size();
    m_state.keepSelectionInGoal();
    stateChanged();
}

std::optional<std::string> WindowHandlers::viewing(const AppState& state)
{
    const ZezuzozClient* client = state.client();
    if (!client || !client->isSignedIn())
        return std::nullopt;
    if (state.focusedTask())
        return state.focusedTask();
    if (!state.showInspector() || state.destination().kind() != Destination::Kind::goal)
        return std::nullopt;
    for (const ZezuzozTask& task : state.tasks())
        if (task.id == state.selectedTask())
            return task.id;
    return std::nullopt;
}

void WindowHandlers::stateChanged()
{
    if (ZezuzozClient* client = m_state.client())
        client->view(viewing(m_state));
    const std::string destination = m_state.destination().encoded();
    const bool moved = destination != m_destination;
    const std::size_t taskCount = m_state.tasks().size();
    if (!moved && taskCount == m_taskCount)
        return;
    m_destination = destination;
    m_taskCount = taskCount;
    m_state.keepSelectionInGoal();
    // Picking a page in a narrow window closes the sidebar floating over it.
    if (moved && !m_state.isWide() && !m_state.sidebarCollapsed())
        m_state.toggleSidebar();
}

void WindowHandlers::watchClient()
{
    disconnect(m_toastConnection);
    disconnect(m_noticeConnection);
    m_watched = m_state.client();
    if (!m_watched)
        return;
    m_toastConnection = connect(m_watched, &ZezuzozClient::toastChanged, this, &WindowHandlers::showClientToast);
    m_noticeConnection = connect(m_watched, &ZezuzozClient::noticeChanged, this, &WindowHandlers::showNotice);
    showNotice();
}

void WindowHandlers::showClientToast()
{
    if (!m_watched || !m_watched->toast())
        return;
    m_state.showToast(m_watched->toast()->text, "info.circle", Palette::accent);
}

void WindowHandlers::updatePhaseChanged()
{
    if (m_state.updater().phase().is<UpdatePhase::UpToDate>())
        m_state.showToast("You're up to date \u2014 thanks for staying up to date", "checkmark.circle.fill",
                          Palette::approve);
}

// A refusal names no task, so every mark stays until its own action lands or times out. While a goal is
// being saved the notice is the goal editor's answer: it shows it in its own failure line, not as a toast.
void WindowHandlers::showNotice()
{
    if (!m_watched || !m_watched->notice() || m_watched->savingGoal())
        return;
    const std::string text = *m_watched->notice();
    m_watched->clearNotice();
    m_state.serverRefused(text, std::nullopt);
}
