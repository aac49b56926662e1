#pragma once

// A goal's tally kept between changes of its tasks. A live update names the few tasks it touched:
// only their shares of the tally move, where counting all of the goal's thousands of tasks again
// took a quarter of each update. Anything else that may change a task's share (the scope, a new
// list) counts the goal anew.

#include <TarvoZezuzoz/Models/Goal/GoalTally.h>

#include <cstddef>
#include <functional>
#include <unordered_set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class KeptGoalTally {
public:
    // The task with that id now, or null when there is none.
    using TaskNamed = std::function<const ZezuzozTask*(std::string_view id)>;

    // Counts all of `goalTasks`, the tasks of the scope's goal.
    void recount(const TaskRefs& goalTasks, GoalTaskScope scope);
    // The tasks named changed, came or went: each leaves the tally as last counted and, while it is
    // of the goal, counts again as it is now.
    void follow(const std::vector<std::string>& ids, const TaskNamed& taskNamed);
    // The logins and names view the tally's own texts, so it holds while the tasks change.
    const GoalTally& tally() const { return m_tally; }

private:
    // What one task adds to the tally. The texts are the keys of `m_owners` and `m_agents`.
    struct Share {
        bool visible = false;
        std::size_t place = 0;
        const std::string* owner = nullptr;
        const std::string* agent = nullptr;
    };
    // How many tasks each text counts for, its key viewed by the tally's set while it counts.
    using Counts = std::unordered_map<std::string, std::size_t>;

    void add(const ZezuzozTask& task);
    void remove(const Share& share);
    static const std::string* countIn(Counts& counts, std::unordered_set<std::string_view>& shown, std::string_view text);
    static void uncountIn(Counts& counts, std::unordered_set<std::string_view>& shown, const std::string* text);

    GoalTally m_tally;
    GoalTaskScope m_scope;
    std::unordered_map<std::string, Share> m_shares;
    Counts m_owners;
    Counts m_agents;
};
