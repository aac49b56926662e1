#include "ShellRefresh.h"

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <QTimer>

ShellRefresh::ShellRefresh(AppState& state, std::function<void()> rebuild, QObject* parent)
    : QObject(parent), m_state(state), m_rebuild(std::move(rebuild))
{
    for (auto signal : {&AppState::composerChanged, &AppState::sheetsChanged, &AppState::onboardingChanged, &AppState::tasksChanged,
                        &AppState::lightboxChanged, &AppState::toastChanged, &AppState::goalListChanged})
        connect(&state, signal, this, &ShellRefresh::schedule);
    connect(&state.navigation(), &Navigation::changed, this, &ShellRefresh::schedule);
    connect(&state.preferences(), &Preferences::changed, this, &ShellRefresh::schedule);
    connect(&state.windowLayout(), &WindowLayout::changed, this, &ShellRefresh::schedule);
    connect(&state.updater(), &Updater::changed, this, &ShellRefresh::schedule);
    connect(&state, &AppState::clientChanged, this, [this] {
        watchClient();
        schedule();
    });
    watchClient();
}

void ShellRefresh::watchClient()
{
    for (auto& connection : m_clientConnections)
        disconnect(connection);
    m_watched = m_state.client();
    if (!m_watched)
        return;
    m_clientConnections[0] = connect(m_watched, &ZezuzozClient::statusChanged, this, &ShellRefresh::schedule);
    m_clientConnections[1] = connect(m_watched, &ZezuzozClient::factoryChanged, this, &ShellRefresh::schedule);
    m_clientConnections[2] = connect(m_watched, &ZezuzozClient::tasksChanged, this, &ShellRefresh::schedule);
    m_clientConnections[3] = connect(m_watched, &ZezuzozClient::savedFactoriesChanged, this, &ShellRefresh::schedule);
    // Plan usage comes from the machines and the people; merge holds from the repositories.
    m_clientConnections[4] = connect(m_watched, &ZezuzozClient::machinesChanged, this, &ShellRefresh::schedule);
    m_clientConnections[5] = connect(m_watched, &ZezuzozClient::membersChanged, this, &ShellRefresh::schedule);
    m_clientConnections[6] = connect(m_watched, &ZezuzozClient::meChanged, this, &ShellRefresh::schedule);
    m_clientConnections[7] = connect(m_watched, &ZezuzozClient::reposChanged, this, &ShellRefresh::schedule);
}

void ShellRefresh::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &ShellRefresh::flush);
}

void ShellRefresh::flush()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_rebuild();
}
