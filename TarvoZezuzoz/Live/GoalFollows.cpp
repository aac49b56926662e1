#include <TarvoZezuzoz/Live/GoalFollows.h>

#include <TarvoKit/Client/FeedChange.h>
#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Task.h>

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <string_view>
#include <utility>

namespace GoalFollows {

std::optional<bool> withoutTasks(const Wire::Goal& goal, const std::map<std::string, bool>& chosen,
                                 const std::optional<Wire::Member>& me)
{
    if (const auto found = chosen.find(goal.id); found != chosen.end())
        return found->second;
    if (!me)
        return true;
    if (goal.lead == me->login)
        return true;
    if (goal.team && std::any_of(me->teams.begin(), me->teams.end(),
                                 [&](const std::string& team) { return boost::algorithm::iequals(team, *goal.team); }))
        return true;
    return std::nullopt;
}

namespace {

// Whether the person owns or reviews the task.
bool worksOn(const Wire::Task& task, std::string_view login)
{
    return task.owner == login || std::find(task.reviews.begin(), task.reviews.end(), login) != task.reviews.end();
}

} // namespace

WorkedIn::WorkedIn(const FeedState& feed, std::string login) : m_login(std::move(login))
{
    for (const Wire::Task& task : feed.tasks())
        look(task);
}

void WorkedIn::follow(const FeedChange& change, const FeedState& feed)
{
    if (change.reset) {
        *this = WorkedIn(feed, std::move(m_login));
        return;
    }
    if (!change.touches(FeedCollection::tasks))
        return;
    for (const auto* ids : {&change.tasks.added, &change.tasks.updated, &change.tasks.removed})
        for (const std::string& id : *ids)
            lookAt(id, feed);
}

void WorkedIn::forget(std::string_view taskID)
{
    const auto held = m_tasks.find(taskID);
    if (held == m_tasks.end())
        return;
    if (const auto goal = m_goals.find(held->second); goal != m_goals.end() && --goal->second == 0)
        m_goals.erase(goal);
    m_tasks.erase(held);
}

void WorkedIn::look(const Wire::Task& task)
{
    if (!worksOn(task, m_login) || m_tasks.contains(task.id))
        return;
    m_tasks.emplace(task.id, task.goal);
    ++m_goals[task.goal];
}

// Whatever the task was before, it counts as it is now, or not at all once it has gone.
void WorkedIn::lookAt(std::string_view taskID, const FeedState& feed)
{
    forget(taskID);
    if (const Wire::Task* task = feed.task(taskID))
        look(*task);
}

} // namespace GoalFollows
