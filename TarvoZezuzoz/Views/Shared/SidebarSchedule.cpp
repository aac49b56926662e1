#include "SidebarSchedule.h"

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/FactoryReader.h>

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

void SidebarSchedule::followClient(AppState& state, const std::vector<ClientSignal>& changes)
{
    for (const ClientSignal signal : changes)
        connect(&state.factory(), signal, this, &SidebarSchedule::schedule);
}
