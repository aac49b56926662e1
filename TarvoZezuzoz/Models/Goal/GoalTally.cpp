#include <TarvoZezuzoz/Models/Goal/GoalTally.h>

GoalTally GoalTally::of(const TaskRefs& goalTasks, const GoalTaskScope& scope, const Board::PendingMergeTest& pendingMerge)
{
    GoalTally tally;
    tally.total = goalTasks.size();
    for (const ZezuzozTask& task : goalTasks) {
        if (scope.passesFilter(task))
            ++tally.visible;
        ++tally.columns[Board::boardPlace(Board::columnOf(task, pendingMerge))];
        // The same member is the same non-empty login, as `isSameMember` has it.
        if (task.owner.github && !task.owner.github->empty())
            tally.owners.insert(*task.owner.github);
        if (task.agent)
            tally.agents.insert(task.agent->name);
    }
    return tally;
}
