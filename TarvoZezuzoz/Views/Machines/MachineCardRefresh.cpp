#include <TarvoZezuzoz/Views/Machines/MachineCardRefresh.h>

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/FactoryReader.h>

MachineCardRefresh::MachineCardRefresh(AppState& state, std::initializer_list<Signal> changes, std::function<void()> refresh,
                                       QObject* parent)
    : QObject(parent), m_refresh(*this, std::move(refresh))
{
    for (const Signal signal : changes)
        connect(&state.factory(), signal, this, &MachineCardRefresh::schedule);
}
