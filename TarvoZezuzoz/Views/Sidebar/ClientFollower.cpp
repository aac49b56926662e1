#include "ClientFollower.h"

#include <TarvoZezuzoz/State/FactoryReader.h>

#include <QTimer>

ClientFollower::ClientFollower(AppState& state, std::function<void()> changed, QObject* parent)
    : QObject(parent), m_changed(std::move(changed))
{
    const FactoryReader& factory = state.factory();
    for (auto signal : {&FactoryReader::factoryChanged, &FactoryReader::savedFactoriesChanged, &FactoryReader::statusChanged,
                        &FactoryReader::meChanged, &FactoryReader::githubStatusChanged, &FactoryReader::factoryIconChanged})
        connect(&factory, signal, this, &ClientFollower::schedule);
}

void ClientFollower::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &ClientFollower::flush);
}

void ClientFollower::flush()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_changed();
}
