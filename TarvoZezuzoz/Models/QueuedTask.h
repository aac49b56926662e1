#pragma once

// An approved task waiting in the local queue for a free machine slot.

#include <optional>
#include <string>

struct QueuedTask {
    std::string taskID;
    // A secret only some machines hold, so only those may run the task.
    std::optional<std::string> requires_;
    // How long ago the task was approved, as shown.
    std::string approved;

    friend bool operator==(const QueuedTask&, const QueuedTask&) = default;
};
