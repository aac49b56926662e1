#include <TarvoZezuzoz/Views/Machines/MachineCardRefresh.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>

MachineCardRefresh::MachineCardRefresh(AppState& state, std::initializer_list<Signal> changes, std::function<void()> refresh,
                                       QObject* parent)
    : QObject(parent), m_refresh(*this, std::move(refresh))
{
    ZezuzozClient* client = state.client();
    if (!client)
        return;
    for (const Signal signal : changes)
        connect(client, signal, this, &MachineCardRefresh::schedule);
}
