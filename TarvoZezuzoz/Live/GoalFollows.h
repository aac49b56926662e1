#pragma once

// Which of the factory's goals the signed-in person follows: those they chose to follow (or not),
// else those they lead or whose team they are in, else those in which they own or review a task.

#include <TarvoKit/Wire/Forward.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

class FeedState;

namespace GoalFollows {

// The answer without the tasks: the person's choice, their lead or team, everything for nobody
// signed in; none when only their tasks in the goal can tell.
std::optional<bool> withoutTasks(const Wire::Goal& goal, const std::map<std::string, bool>& chosen,
                                 const std::optional<Wire::Member>& me);
// Whether the person owns or reviews the task.
bool worksOn(const Wire::Task& task, const Wire::Member& me);
// The goals in which the person owns or reviews a task, in one pass over the feed's tasks.
std::set<std::string, std::less<>> goalsWorkedIn(const FeedState& feed, const Wire::Member& me);

} // namespace GoalFollows
