// The sidebar's goals and a goal's task lists: following, order, counts, archiving, efforts and the
// older tasks the factory has not sent yet.

#include <TarvoZezuzoz/State/GoalList.h>

#include <TarvoZezuzoz/State/Navigation.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Assignment/FilterRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QString>
#include <QLoggingCategory>

#include <limits>

Q_DECLARE_LOGGING_CATEGORY(appStateLog)

namespace {

bool isUnfinished(const ZezuzozTask& task)
{
    return task.state != TaskState::merged && task.state != TaskState::cancelled && task.state != TaskState::closed;
}

std::vector<std::string> ids(const std::vector<Goal>& goals)
{
    std::vector<std::string> result;
    for (const Goal& goal : goals)
        result.push_back(goal.id);
    return result;
}

// Counts come from the factory as 64-bit numbers; one outside the 32-bit range it promises is
// refused rather than shown.
std::int64_t checkedCount(std::int64_t count, std::string_view what)
{
    if (count < 0 || count > std::numeric_limits<std::uint32_t>::max()) {
        qCWarning(appStateLog).noquote() << "refused" << QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size()))
                                         << "count out of range:" << count;
        return 0;
    }
    return count;
}

} // namespace

GoalList::GoalList(ZezuzozClient& client, const LiveData& liveData, const TaskSource& taskSource, const Navigation& navigation,
    const DemoOrganisation& demo, Moves moves)
    : m_client(client), m_liveData(liveData), m_taskSource(taskSource), m_navigation(navigation), m_demo(demo), m_moves(std::move(moves))
{
}

bool GoalList::isFollowing(const Goal& goal) const
{
    if (m_taskSource.isLive()) {
        const Wire::Goal* known = m_taskSource.factoryGoal(goal.id);
        return known ? m_client.isFollowing(*known) : goal.following;
    }
    const auto choice = m_mockFollows.find(goal.id);
    return choice != m_mockFollows.end() ? choice->second : goal.following;
}

void GoalList::setFollowing(const Goal& goal, bool following)
{
    if (m_taskSource.isLive()) {
        if (const Wire::Goal* known = m_taskSource.factoryGoal(goal.id))
            m_client.follow(known->id, following);
        return;
    }
    m_mockFollows[goal.id] = following;
    emit changed();
}

std::vector<Goal> GoalList::sidebarGoals() const
{
    std::vector<Goal> shown;
    for (const Goal& goal : ZezuzozData::activeGoals(m_liveData))
        if (isFollowing(goal) || m_navigation.destination() == Destination::goal(goal.id))
            shown.push_back(goal);
    const auto key = [](const Goal& goal) { return std::optional(goal.id); };
    return GoalOrder::apply(shown, m_taskSource.isLive() ? m_client.goalOrder() : m_mockGoalOrder, key);
}

void GoalList::moveGoal(const Goal& goal, const GoalOrder::Move& move)
{
    const std::vector<std::string> moved = GoalOrder::move(goal.id, move, ids(sidebarGoals()));
    if (!m_taskSource.isLive()) {
        assignTelling(*this, m_mockGoalOrder, std::optional(GoalOrder::saving(moved, m_mockGoalOrder)), &GoalList::changed);
        return;
    }
    m_client.setGoalOrder(GoalOrder::saving(moved, m_client.goalOrder()));
}

bool GoalList::canMoveGoal(const Goal& goal, const GoalOrder::Move& move) const
{
    const std::vector<std::string> current = ids(sidebarGoals());
    return GoalOrder::move(goal.id, move, current) != current;
}

GoalStats GoalList::stats(const Goal& goal) const
{
    const std::int64_t older = olderMerged(goal);
    GoalStats counted{older, older};
    for (const ZezuzozTask& task : m_taskSource.tasks(goal)) {
        if (task.state == TaskState::cancelled || task.state == TaskState::closed)
            continue;
        ++counted.total;
        if (task.state == TaskState::merged)
            ++counted.merged;
    }
    return counted;
}

void GoalList::setArchiving(std::optional<std::string> name)
{
    assignTelling(*this, m_archiving, std::move(name), &GoalList::changed);
}

void GoalList::archive(const Goal& goal, bool archived)
{
    if (!m_taskSource.isLive())
        return;
    const Wire::Goal* known = m_taskSource.factoryGoal(goal.id);
    if (!known)
        return;
    if (archived && !unfinishedTasks(goal.id).empty()) {
        setArchiving(goal.id);
        return;
    }
    m_client.send(Wire::ClientMessageGoalArchive{known->id, archived, std::nullopt});
    if (archived && m_navigation.destination() == Destination::goal(goal.id))
        m_moves.setDestination(Destination(Destination::Kind::allGoals));
}

void GoalList::finishArchiving(const Wire::UnfinishedTasks& choice)
{
    if (!m_archiving)
        return;
    const Wire::Goal* known = m_taskSource.factoryGoal(*m_archiving);
    if (!known)
        return;
    const std::string id = *m_archiving;
    setArchiving(std::nullopt);
    m_client.send(Wire::ClientMessageGoalArchive{known->id, true, choice});
    if (m_navigation.destination() == Destination::goal(id))
        m_moves.setDestination(Destination(Destination::Kind::allGoals));
}

bool GoalList::hasNoGoals() const
{
    return !ZezuzozData::hasActiveGoals(m_liveData) && (m_demo.hasNoGoals() || (m_taskSource.isLive() && m_client.hasSnapshot()));
}

// A goal's tasks ---------------------------------------------------------------------------------------------

std::vector<ZezuzozTask> GoalList::unfinishedTasks(std::string_view goalID) const
{
    std::vector<ZezuzozTask> result;
    std::ranges::copy_if(m_taskSource.tasks(), std::back_inserter(result),
        [&](const ZezuzozTask& task) { return task.goalID == goalID && isUnfinished(task); });
    return result;
}

std::vector<std::string> GoalList::efforts(std::string_view goalID) const
{
    std::vector<std::string> result;
    for (const ZezuzozTask& task : m_taskSource.tasks())
        if (task.goalID == goalID && task.effort && std::ranges::find(result, *task.effort) == result.end())
            result.push_back(*task.effort);
    std::ranges::sort(result, [](const std::string& a, const std::string& b) { return FilterRules::idLess(a, b); });
    return result;
}

std::vector<ZezuzozTask> GoalList::tasks(std::string_view effort, std::string_view goalID) const
{
    std::vector<ZezuzozTask> result;
    std::ranges::copy_if(m_taskSource.tasks(), std::back_inserter(result),
        [&](const ZezuzozTask& task) { return task.goalID == goalID && task.effort == effort; });
    std::ranges::stable_sort(result, [](const ZezuzozTask& a, const ZezuzozTask& b) { return FilterRules::idLess(a.id, b.id); });
    return result;
}

const OlderTasks* GoalList::olderEntry(const Goal& goal) const
{
    const Wire::Goal* known = m_taskSource.factoryGoal(goal.id);
    if (!known)
        return nullptr;
    const auto& older = m_client.feed().older();
    const auto found = older.find(known->id);
    return found == older.end() ? nullptr : &found->second;
}

std::int64_t GoalList::olderMerged(const Goal& goal) const
{
    const OlderTasks* entry = olderEntry(goal);
    return entry ? checkedCount(entry->merged, "older merged") : 0;
}

bool GoalList::hasOlderTasks(const Goal& goal) const
{
    const OlderTasks* entry = olderEntry(goal);
    return entry && checkedCount(entry->finished, "older finished") > 0;
}

bool GoalList::isLoadingOlderTasks(const Goal& goal) const
{
    const Wire::Goal* known = m_taskSource.factoryGoal(goal.id);
    return known && m_client.feed().loadingOlder().contains(known->id);
}

void GoalList::loadOlderTasks(const Goal& goal)
{
    if (const Wire::Goal* known = m_taskSource.factoryGoal(goal.id))
        m_client.loadOlder(known->id);
}
