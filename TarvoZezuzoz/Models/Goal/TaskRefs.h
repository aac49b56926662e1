#pragma once

// Tasks read where they are held, never copied: for work that ends before the tasks change. A task
// list of thousands is read this way on every change of a goal page, where a copy of each task and
// its activity, agents and plan cost more than all the rest of the page.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <functional>
#include <vector>

struct TaskRefs : std::vector<std::reference_wrapper<const ZezuzozTask>> {
    TaskRefs() = default;
    // Every task of the list, in its order.
    TaskRefs(const std::vector<ZezuzozTask>& tasks) : vector(tasks.begin(), tasks.end()) {}
};
