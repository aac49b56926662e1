#pragma once

// What fills a goal page below its controls when none of its tasks passes the page's filter: which
// empty state shows and what it says; and the controls' count of the tasks that pass.

#include <TarvoZezuzoz/Models/GoalTaskFilter.h>

#include <cstddef>
#include <optional>
#include <string>

namespace GoalContent {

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
