#include <TarvoZezuzoz/Live/SessionEventHold.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>

void SessionEventHold::hold(ZezuzozClient* client, const std::string& machine, const std::string& session)
{
    if (m_held && m_client == client && m_machine == machine && m_session == session)
        return;
    release();
    if (!client)
        return;
    client->subscribeEvents(machine, session);
    m_client = client;
    m_machine = machine;
    m_session = session;
    m_held = true;
}

void SessionEventHold::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (m_client)
        m_client->unsubscribeEvents(m_machine, m_session);
}
