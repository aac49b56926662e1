#include "FactoryReader.h"

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>

FactoryReader::FactoryReader(AppState& state, QObject* parent) : QObject(parent), m_state(state) {}

const std::vector<ZezuzozTask>& FactoryReader::tasks() const
{
    return m_state.tasks();
}

const ZezuzozTask* FactoryReader::task(std::string_view id) const
{
    return m_state.task(id);
}

std::uint64_t FactoryReader::tasksRevision() const
{
    return m_state.tasksRevision();
}

ChangeStream& FactoryReader::changes() const
{
    return m_state.changes();
}

bool FactoryReader::isLive() const
{
    return m_state.isLive();
}

bool FactoryReader::isConnected() const
{
    return m_state.isConnected();
}

Agent FactoryReader::me() const
{
    return m_state.me();
}

const Wire::Goal* FactoryReader::factoryGoal(std::string_view id) const
{
    return m_state.factoryGoal(id);
}

std::string FactoryReader::factoryKey() const
{
    return m_state.factoryKey();
}

void FactoryReader::follow(ZezuzozClient* client)
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    if (!client)
        return;
    using Signal = void (ZezuzozClient::*)();
    using Relay = void (FactoryReader::*)();
    const std::pair<Signal, Relay> relays[] = {
        {&ZezuzozClient::statusChanged, &FactoryReader::statusChanged},
        {&ZezuzozClient::factoryChanged, &FactoryReader::factoryChanged},
        {&ZezuzozClient::savedFactoriesChanged, &FactoryReader::savedFactoriesChanged},
        {&ZezuzozClient::meChanged, &FactoryReader::meChanged},
        {&ZezuzozClient::membersChanged, &FactoryReader::membersChanged},
        {&ZezuzozClient::machinesChanged, &FactoryReader::machinesChanged},
        {&ZezuzozClient::taskChangesChanged, &FactoryReader::taskChangesChanged},
        {&ZezuzozClient::goalsChanged, &FactoryReader::goalsChanged},
        {&ZezuzozClient::tasksChanged, &FactoryReader::tasksChanged},
        {&ZezuzozClient::zezuzozTasksChanged, &FactoryReader::zezuzozTasksChanged},
        {&ZezuzozClient::zezuzozGoalsChanged, &FactoryReader::zezuzozGoalsChanged},
        {&ZezuzozClient::intakeChanged, &FactoryReader::intakeChanged},
        {&ZezuzozClient::followsChanged, &FactoryReader::followsChanged},
        {&ZezuzozClient::onlineChanged, &FactoryReader::onlineChanged},
        {&ZezuzozClient::policyChanged, &FactoryReader::policyChanged},
        {&ZezuzozClient::reposChanged, &FactoryReader::reposChanged},
        {&ZezuzozClient::versionsChanged, &FactoryReader::versionsChanged},
        {&ZezuzozClient::githubStatusChanged, &FactoryReader::githubStatusChanged},
        {&ZezuzozClient::recurringChanged, &FactoryReader::recurringChanged},
        {&ZezuzozClient::docsChanged, &FactoryReader::docsChanged},
        {&ZezuzozClient::docThreadsChanged, &FactoryReader::docThreadsChanged},
        {&ZezuzozClient::decisionsChanged, &FactoryReader::decisionsChanged},
        {&ZezuzozClient::pagingChanged, &FactoryReader::pagingChanged},
        {&ZezuzozClient::notesChanged, &FactoryReader::notesChanged},
        {&ZezuzozClient::memoriesChanged, &FactoryReader::memoriesChanged},
        {&ZezuzozClient::draftsChanged, &FactoryReader::draftsChanged},
        {&ZezuzozClient::runsChanged, &FactoryReader::runsChanged},
        {&ZezuzozClient::quietHoursChanged, &FactoryReader::quietHoursChanged},
        {&ZezuzozClient::settingsChanged, &FactoryReader::settingsChanged},
        {&ZezuzozClient::statsChanged, &FactoryReader::statsChanged},
        {&ZezuzozClient::dayReportChanged, &FactoryReader::dayReportChanged},
        {&ZezuzozClient::toastChanged, &FactoryReader::toastChanged},
        {&ZezuzozClient::noticeChanged, &FactoryReader::noticeChanged},
        {&ZezuzozClient::goalSaveAnswered, &FactoryReader::goalSaveAnswered},
        {&ZezuzozClient::endsChanged, &FactoryReader::endsChanged},
        {&ZezuzozClient::sessionPromptsChanged, &FactoryReader::sessionPromptsChanged},
        {&ZezuzozClient::sessionStoresChanged, &FactoryReader::sessionStoresChanged},
        {&ZezuzozClient::sidebarPicksChanged, &FactoryReader::sidebarPicksChanged},
        {&ZezuzozClient::goalOrderChanged, &FactoryReader::goalOrderChanged},
    };
    for (const auto& [signal, relay] : relays)
        m_connections.push_back(connect(client, signal, this, relay));
    m_connections.push_back(connect(&client->factoryIcon(), &ZezuzozIcon::iconChanged, this, &FactoryReader::factoryIconChanged));
}
