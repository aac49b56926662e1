#pragma once

// Whose tasks a goal's page shows, and the one rule that the page, its board and its list share for
// which of the app's tasks that is.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>
#include <string_view>

enum class GoalTaskFilter { everyone, mine };
// The value is also the label: "Everyone" or "You".
std::string_view rawValue(GoalTaskFilter filter);
// A launch word: "mine", "you" or "me" give `mine`; "everyone" or "all" give `everyone`, in any case.
std::optional<GoalTaskFilter> goalTaskFilterFromArgument(std::string_view argument);

struct GoalTaskScope {
    std::string goalID;
    GoalTaskFilter filter = GoalTaskFilter::everyone;
    // Who "You" is: the signed-in member, or the sample person in demo mode. Tasks are the person's
    // by login, never by a display name another member may share.
    Agent me;

    bool shows(const ZezuzozTask& task) const;
    // The filter alone, for a task already known to be of the goal.
    bool passesFilter(const ZezuzozTask& task) const;

    friend bool operator==(const GoalTaskScope&, const GoalTaskScope&) = default;
};
