#pragma once

// Which of the factory's goals the signed-in person follows: those they chose to follow (or not),
// else those they lead or whose team they are in, else those in which they own or review a task.

#include <TarvoKit/Wire/Forward.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class FeedState;
struct FeedChange;

namespace GoalFollows {

// The answer without the tasks: the person's choice, their lead or team, everything for nobody
// signed in; none when only their tasks in the goal can tell.
std::optional<bool> withoutTasks(const Wire::Goal& goal, const std::map<std::string, bool>& chosen,
                                 const std::optional<Wire::Member>& me);
// The goals in which one person owns or reviews a task, found in one pass over the feed's tasks and
// then kept from each message's change: a message looks again only at the tasks it names, so a
// live update costs nothing that grows with the organisation.
class WorkedIn {
public:
    WorkedIn(const FeedState& feed, std::string login);

    const std::string& login() const { return m_login; }
    bool contains(std::string_view goal) const { return m_goals.contains(goal); }
    // Follows the feed after `change`, applied to it; a snapshot takes a pass over every task again.
    void follow(const FeedChange& change, const FeedState& feed);

private:
    void forget(std::string_view taskID);
    void look(const Wire::Task& task);
    void lookAt(std::string_view taskID, const FeedState& feed);

    std::string m_login;
    // The person's tasks, each with its goal, and how many of them each goal holds.
    std::map<std::string, std::string, std::less<>> m_tasks;
    std::map<std::string, std::size_t, std::less<>> m_goals;
};

} // namespace GoalFollows
