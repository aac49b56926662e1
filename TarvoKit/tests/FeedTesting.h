#pragma once

#include <TarvoKit/Wire/Task.h>

#include <string>

// A task of goal "g" with only an id and a title: what the feed store's tests need of one.
inline Wire::Task task(std::string id, std::string title = "")
{
    Wire::Task task;
    task.id = std::move(id);
    // Moved in: GCC 12 sees a copy of any length in assigning the literal itself.
    task.goal = std::string("g");
    task.title = std::move(title);
    return task;
}
