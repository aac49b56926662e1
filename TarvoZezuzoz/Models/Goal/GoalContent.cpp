#include <TarvoZezuzoz/Models/Goal/GoalContent.h>

#include <TarvoZezuzoz/Models/CountText.h>

namespace GoalContent {

std::optional<EmptyKind> emptyKind(std::size_t goalTasks, std::size_t visibleTasks, GoalTaskFilter filter)
{
    if (goalTasks == 0)
        return EmptyKind{EmptyKind::Case::noTasks, GoalTaskFilter::everyone};
    if (visibleTasks == 0)
        return EmptyKind{EmptyKind::Case::filtered, filter};
    return std::nullopt;
}

EmptyTexts emptyTexts(const EmptyKind& kind, const std::string& goalName, std::size_t goalTasks)
{
    if (kind.kind == EmptyKind::Case::noTasks)
        return {"No tasks in this goal yet", "Tasks you start in " + goalName + " show up here as agents plan and build them.",
                "New Task"};
    return {"No tasks match " + std::string(rawValue(kind.filter)),
            goalTasks == 1 ? std::string("This goal's one task is not yours.")
                           : "None of this goal's " + ::countText(goalTasks, "task", "tasks") + " are yours.",
            "Clear filter"};
}

std::optional<std::string> countText(GoalTaskFilter filter, std::size_t shown, std::size_t total)
{
    if (filter != GoalTaskFilter::mine)
        return std::nullopt;
    return partText(shown, total, "task", "tasks");
}

} // namespace GoalContent
