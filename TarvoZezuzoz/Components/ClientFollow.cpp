#include "ClientFollow.h"

#include <TarvoZezuzoz/State/AppState.h>

ClientFollow::ClientFollow(AppState& state, QObject& context, std::vector<Signal> watched, std::function<void()> changed)
    : m_state(state), m_context(context), m_signals(std::move(watched)), m_changed(std::move(changed))
{
    QObject::connect(&state, &AppState::clientChanged, &context, [this] {
        follow();
        m_changed();
    });
    follow();
}

void ClientFollow::follow()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    m_client = m_state.client();
    if (!m_client)
        return;
    for (const Signal signal : m_signals)
        m_connections.push_back(QObject::connect(m_client, signal, &m_context, [this] { m_changed(); }));
}
