#include "ClientFollower.h"

#include <QTimer>

ClientFollower::ClientFollower(AppState& state, std::function<void()> changed, QObject* parent)
    : QObject(parent), m_state(state), m_changed(std::move(changed))
{
    connect(&state, &AppState::clientChanged, this, [this] {
        follow();
        schedule();
    });
    follow();
}

void ClientFollower::follow()
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_client = m_state.client();
    if (!m_client)
        return;
    for (auto signal : {&ZezuzozClient::factoryChanged, &ZezuzozClient::savedFactoriesChanged, &ZezuzozClient::statusChanged,
                        &ZezuzozClient::meChanged, &ZezuzozClient::githubStatusChanged})
        m_connections.push_back(connect(m_client, signal, this, &ClientFollower::schedule));
    m_connections.push_back(connect(&m_client->factoryIcon(), &ZezuzozIcon::iconChanged, this, &ClientFollower::schedule));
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
