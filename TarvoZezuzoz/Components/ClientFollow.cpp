#include "ClientFollow.h"

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/FactoryReader.h>

ClientFollow::ClientFollow(AppState& state, QObject& context, const std::vector<Signal>& watched, std::function<void()> changed)
    : m_changed(std::move(changed))
{
    for (const Signal signal : watched)
        QObject::connect(&state.factory(), signal, &context, [this] { m_changed(); });
}
