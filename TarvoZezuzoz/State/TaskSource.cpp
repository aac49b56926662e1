#include "TaskSource.h"

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Models/Goal.h>

TaskSource::TaskSource(ZezuzozClient& client, LiveData& liveData, const std::vector<ZezuzozTask>& sampleTasks, QObject* parent)
    : QObject(parent), m_client(client), m_sampleTasks(sampleTasks), m_changes(liveData)
{
}

const std::vector<ZezuzozTask>& TaskSource::tasks() const
{
    return isLive() ? m_client.factoryTasks() : m_sampleTasks;
}

const ZezuzozTask* TaskSource::task(std::string_view id) const
{
    const auto& list = tasks();
    m_taskCache.sync(list, tasksRevision(), isLive());
    return m_taskCache.find(list, id);
}

std::uint64_t TaskSource::tasksRevision() const
{
    return isLive() ? m_client.tasksRevision() : m_sampleRevision;
}

bool TaskSource::isLive() const
{
    return m_client.isSignedIn();
}

bool TaskSource::isConnected() const
{
    return isLive() && m_client.status().phase == ZezuzozClient::Phase::live;
}

Agent TaskSource::me() const
{
    if (!isLive())
        return ZezuzozData::me();
    const auto& member = m_client.signedInMember();
    if (!member)
        return Agent{};
    return LiveAdapter::person(member->login, m_client.feed().members());
}

const Wire::Goal* TaskSource::factoryGoal(std::string_view id) const
{
    return isLive() ? m_client.goalRecord(id) : nullptr;
}

std::string TaskSource::factoryKey() const
{
    if (isLive()) {
        if (std::string key = m_client.serverKey(); !key.empty())
            return key;
    }
    return "mockup";
}

TaskCache& TaskSource::syncedTaskCache() const
{
    m_taskCache.sync(tasks(), tasksRevision(), isLive());
    return m_taskCache;
}

void TaskSource::followInIndex(const ListChanges& changes)
{
    m_taskCache.follow(changes, tasksRevision(), isLive());
    if (changes.reset)
        m_taskIndexCall.schedule();
    m_goalTaskPositions.follow(changes, tasks(), tasksRevision(), isLive(), [this](std::string_view id) { return syncedTaskCache().index(id); });
}

TaskRefs TaskSource::tasks(const Goal& goal) const
{
    const std::vector<ZezuzozTask>& list = tasks();
    const std::vector<std::size_t>& positions = m_goalTaskPositions.of(goal.id, list, tasksRevision(), isLive());
    TaskRefs result;
    result.reserve(positions.size());
    for (const std::size_t position : positions)
        result.push_back(std::cref(list[position]));
    return result;
}

void TaskSource::tellSampleWrite(const ListChanges& changes, const std::function<void()>& beforeTelling)
{
    ++m_sampleRevision;
    beforeTelling();
    emit tasksChanged();
    m_changes.tellTasks(changes);
}
