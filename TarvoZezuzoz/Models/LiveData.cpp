#include <TarvoZezuzoz/Models/LiveData.h>

namespace {

// Stores `value` and reports whether it differed from what was stored.
template <class T>
bool assignIfChanged(T& stored, T value)
{
    if (stored == value)
        return false;
    stored = std::move(value);
    return true;
}

} // namespace

void LiveData::setGoals(std::optional<std::vector<Goal>> goals)
{
    if (assignIfChanged(m_goals, std::move(goals)))
        emit goalsChanged();
}

void LiveData::setPeople(std::optional<std::vector<Agent>> people)
{
    if (assignIfChanged(m_people, std::move(people)))
        emit peopleChanged();
}

void LiveData::setPresence(std::optional<std::vector<Presence>> presence)
{
    if (assignIfChanged(m_presence, std::move(presence)))
        emit presenceChanged();
}
