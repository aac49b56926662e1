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
        ++tally.states[placeOf(task)];
        if (const std::string_view owner = ownerOf(task); !owner.empty() && owner != lastOwner) {
            lastOwner = owner;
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

std::size_t GoalTally::placeOf(const ZezuzozTask& task)
{
    return std::size_t(task.state);
}

std::string_view GoalTally::ownerOf(const ZezuzozTask& task)
{
    // The same member is the same non-empty login, as `isSameMember` has it.
    return task.owner.github ? std::string_view(*task.owner.github) : std::string_view();
}
