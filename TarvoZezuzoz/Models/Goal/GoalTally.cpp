#include <TarvoZezuzoz/Models/Goal/GoalTally.h>

GoalTally GoalTally::of(const TaskRefs& goalTasks, const GoalTaskScope& scope)
{
    GoalTally tally;
    tally.total = goalTasks.size();
    // A goal's tasks come in runs of one owner and one agent: a name the last task had is in its set
    // already, and is not hashed again.
    std::string_view lastOwner;
    std::string_view lastAgent;
    bool anyAgent = false;
    for (const ZezuzozTask& task : goalTasks) {
        if (scope.passesFilter(task))
            ++tally.visible;
        ++tally.states[std::size_t(task.state)];
        // The same member is the same non-empty login, as `isSameMember` has it.
        if (task.owner.github && !task.owner.github->empty() && *task.owner.github != lastOwner) {
            lastOwner = *task.owner.github;
            tally.owners.insert(lastOwner);
        }
        if (task.agent && (!anyAgent || task.agent->name != lastAgent)) {
            lastAgent = task.agent->name;
            anyAgent = true;
            tally.agents.insert(lastAgent);
        }
    }
    return tally;
}
