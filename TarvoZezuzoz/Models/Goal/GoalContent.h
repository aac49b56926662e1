#pragma once

// What fills a goal page below its controls: the tasks that pass the page's filter, or, when none
// does, which empty state shows and what it says.

#include <TarvoZezuzoz/Models/Goal/TaskRefs.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace GoalContent {

// The goal's tasks that the scope shows, in their order.
TaskRefs visibleTasks(const TaskRefs& goalTasks, const GoalTaskScope& scope);

struct EmptyKind {
    enum class Case { filtered, noTasks };
    Case kind = Case::noTasks;
    // The filter that hid every task; only for `filtered`.
    GoalTaskFilter filter = GoalTaskFilter::everyone;

    friend bool operator==(const EmptyKind&, const EmptyKind&) = default;
};

// A goal without tasks is empty whatever the filter; one whose tasks the filter all hides is
// `filtered`; otherwise there is no empty state.
std::optional<EmptyKind> emptyKind(std::size_t goalTasks, std::size_t visibleTasks, GoalTaskFilter filter);

struct EmptyTexts {
    std::string title;
    std::string detail;
    std::string action;

    friend bool operator==(const EmptyTexts&, const EmptyTexts&) = default;
};

EmptyTexts emptyTexts(const EmptyKind& kind, const std::string& goalName, std::size_t goalTasks);

// "3 of 7 tasks" while the page shows only the person's own tasks; none for everyone's.
std::optional<std::string> countText(GoalTaskFilter filter, std::size_t shown, std::size_t total);

} // namespace GoalContent
