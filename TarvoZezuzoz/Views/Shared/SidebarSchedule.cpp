#include "SidebarSchedule.h"

#include <TarvoZezuzoz/State/AppState.h>

#include <QTimer>

SidebarSchedule::SidebarSchedule(std::function<void()> refresh, QObject* parent) : QObject(parent), m_refresh(std::move(refresh)) {}

void SidebarSchedule::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &SidebarSchedule::flush);
}

void SidebarSchedule::flush()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_refresh();
}

void SidebarSchedule::followClient(AppState& state, std::vector<ClientSignal> changes)
{
    m_signals = std::move(changes);
    connect(&state, &AppState::clientChanged, this, [this, &state] {
        watch(state.client());
        schedule();
    });
    watch(state.client());
}

void SidebarSchedule::watch(ZezuzozClient* client)
{
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_watched = client;
    if (!m_watched)
        return;
    for (const ClientSignal signal : m_signals)
        m_connections.push_back(connect(m_watched, signal, this, &SidebarSchedule::schedule));
}
