#pragma once

// What a goal page reads of all of its goal's tasks, gathered in one pass over them: how many the
// page's scope shows, how many are in each state, whose they are and which agents work on them. The
// page reads these on every change of the feed and every switch of goal, where each fact read all of
// the goal's thousands of tasks again.

#include <TarvoZezuzoz/Models/Goal/TaskRefs.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>
#include <TarvoZezuzoz/Models/TaskState.h>

#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_set>

struct GoalTally {
    std::size_t total = 0;
    // The tasks the scope's filter shows.
    std::size_t visible = 0;
    // By state, in the states' order.
    std::array<std::size_t, allTaskStates.size()> states{};
    // The owners' non-empty logins, each once.
    std::unordered_set<std::string_view> owners;
    // The agents' names, each once: tasks without an agent count for none.
    std::unordered_set<std::string_view> agents;

    // `goalTasks` are all of one goal's tasks; the scope's filter decides which of them show. The
    // logins and names view the tasks' own texts, so the tally is read before the tasks change.
    static GoalTally of(const TaskRefs& goalTasks, const GoalTaskScope& scope);
    // Where one task counts among `states`.
    static std::size_t placeOf(const ZezuzozTask& task);
    // The task's owner's login, empty when it has none.
    static std::string_view ownerOf(const ZezuzozTask& task);
};
