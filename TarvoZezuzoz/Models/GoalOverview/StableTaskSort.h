#pragma once

// Stable sorting of task values by a key without moving the tasks while sorting: a task record is
// large, so the order is found over indexes and each task moves once into its place.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

// Sorts `tasks` by `before(key(a), key(b))`; tasks with equal keys keep their order.
template <class Key, class Before>
void stableSortTasks(std::vector<ZezuzozTask>& tasks, Key key, Before before)
{
    using Value = decltype(key(tasks.front()));
    std::vector<Value> keys;
    keys.reserve(tasks.size());
    for (const ZezuzozTask& task : tasks)
        keys.push_back(key(task));
    std::vector<std::size_t> order(tasks.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return before(keys[a], keys[b]); });
    std::vector<ZezuzozTask> sorted;
    sorted.reserve(tasks.size());
    for (const std::size_t index : order)
        sorted.push_back(std::move(tasks[index]));
    tasks = std::move(sorted);
}
