// Recurring and one-off scheduled runs. Signed in, every change is one message to the factory,
// which reports the changed runs back; in demo mode the sample runs change here as the factory
// would change its own.

#include <TarvoZezuzoz/State/DemoOrganisation.h>

#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/GoalEditor/RecurringRuns.h>
#include <TarvoZezuzoz/Models/GoalEditor/SampleRecurring.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Clock.h>

#include <QTimeZone>

#include <algorithm>
#include <chrono>

namespace {

std::uint64_t recurringNow(const Clock& clock)
{
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count());
}

} // namespace

std::vector<Wire::Recurring> DemoOrganisation::sampleRecurringRuns() const
{
    return SampleRecurring::runs(recurringNow(m_clock), QTimeZone::systemTimeZone());
}

std::vector<Wire::Recurring> DemoOrganisation::recurringRuns(const std::string& goalID) const
{
    if (m_moves.taskSource().isLive())
        return m_client.recurring(goalID);
    return RecurringRuns::listed(m_mockRecurring, goalID);
}

std::optional<Wire::Goal> DemoOrganisation::recurringGoal(const std::string& goalID) const
{
    if (m_moves.taskSource().isLive()) {
        const Wire::Goal* found = m_client.goalRecord(goalID);
        return found ? std::optional(*found) : std::nullopt;
    }
    const std::vector<Goal> goals = ZezuzozData::activeGoals(m_liveData);
    const auto sample = std::ranges::find(goals, goalID, &Goal::id);
    if (sample == goals.end())
        return std::nullopt;
    Wire::Goal made;
    made.id = sample->id;
    made.name = sample->name;
    made.prefix = sample->prefix;
    made.summary = sample->summary;
    made.lead = sample->lead.github.value_or(std::string());
    return made;
}

bool DemoOrganisation::saveRecurring(const Wire::Recurring& run)
{
    if (m_moves.taskSource().isLive())
        return m_moves.sendAction(Wire::ClientMessage(Wire::ClientMessageRecurringSave{run}));
    SampleRecurring::save(m_mockRecurring, run, recurringNow(m_clock), QTimeZone::systemTimeZone(), m_moves.taskSource().me().github.value_or(m_moves.taskSource().me().name));
    emit changed();
    return true;
}

void DemoOrganisation::pauseRecurring(const std::string& id, bool paused)
{
    if (m_moves.taskSource().isLive()) {
        m_moves.sendAction(Wire::ClientMessage(Wire::ClientMessageRecurringPause{id, paused}));
        return;
    }
    SampleRecurring::pause(m_mockRecurring, id, paused, recurringNow(m_clock), QTimeZone::systemTimeZone());
    emit changed();
}

void DemoOrganisation::runRecurringNow(const std::string& id)
{
    if (m_moves.taskSource().isLive()) {
        m_moves.sendAction(Wire::ClientMessage(Wire::ClientMessageRecurringRunNow{id}));
        return;
    }
    SampleRecurring::runNow(m_mockRecurring, id, recurringNow(m_clock));
    emit changed();
}

void DemoOrganisation::deleteRecurring(const std::string& id)
{
    if (m_moves.taskSource().isLive()) {
        m_client.deleteRecurring(id);
        return;
    }
    SampleRecurring::remove(m_mockRecurring, id);
    emit changed();
}
