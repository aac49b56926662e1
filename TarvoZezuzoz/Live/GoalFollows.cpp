#include <TarvoZezuzoz/Live/GoalFollows.h>

#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Task.h>

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <string_view>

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

bool worksOn(const Wire::Task& task, const Wire::Member& me)
{
    return task.owner == me.login || std::find(task.reviews.begin(), task.reviews.end(), me.login) != task.reviews.end();
}

std::set<std::string, std::less<>> goalsWorkedIn(const FeedState& feed, const Wire::Member& me)
{
    std::set<std::string, std::less<>> workedIn;
    for (const Wire::Task& task : feed.tasks())
        if (worksOn(task, me))
            workedIn.insert(task.goal);
    return workedIn;
}

} // namespace GoalFollows
