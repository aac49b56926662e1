#include <TarvoZezuzoz/State/ChangeStream.h>

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

namespace {

std::vector<Goal> shownGoals(const LiveData& liveData)
{
    return liveData.goals() ? *liveData.goals() : ZezuzozData::seedGoals();
}

const std::string& goalID(const Goal& goal)
{
    return goal.id;
}

// Members by login; a person the sample or a request names without one, by name.
std::string memberID(const Agent& member)
{
    return member.github.value_or(member.name);
}

} // namespace

ChangeStream::ChangeStream(LiveData& liveData, QObject* parent)
    : QObject(parent), m_liveData(liveData), m_goals(shownGoals(liveData)), m_members(ZezuzozData::people(liveData))
{
    connect(&m_liveData, &LiveData::goalsChanged, this, &ChangeStream::compareGoals);
    connect(&m_liveData, &LiveData::peopleChanged, this, &ChangeStream::compareMembers);
}

void ChangeStream::tellTasks(const ListChanges& changes)
{
    if (!changes.empty())
        emit tasksChanged(changes);
}

void ChangeStream::compareGoals()
{
    std::vector<Goal> goals = shownGoals(m_liveData);
    const ListChanges changes = listChanges(m_goals, goals, goalID);
    m_goals = std::move(goals);
    if (!changes.empty())
        emit goalsChanged(changes);
}

void ChangeStream::compareMembers()
{
    std::vector<Agent> members = ZezuzozData::people(m_liveData);
    const ListChanges changes = listChanges(m_members, members, memberID);
    m_members = std::move(members);
    if (!changes.empty())
        emit membersChanged(changes);
}
