#include "MachineCardRefresh.h"

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QTimer>

MachineCardRefresh::MachineCardRefresh(AppState& state, std::initializer_list<Signal> changes, std::function<void()> refresh,
                                       QObject* parent)
    : QObject(parent), m_refresh(std::move(refresh))
{
    ZezuzozClient* client = state.client();
    if (!client)
        return;
    for (const Signal signal : changes)
        connect(client, signal, this, &MachineCardRefresh::schedule);
}

void MachineCardRefresh::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &MachineCardRefresh::flush);
}

void MachineCardRefresh::flush()
{
    if (!m_scheduled)
        return;
    m_scheduled = false;
    m_refresh();
}
