#pragma once
// The task an agent session works on, kept on the session as the task id and its branch joined by one
// blank: the session listing reads it back, and the agents' tool server finds the task's proof folder by it.
#include <optional>
#include <string>
#include <string_view>

namespace tmux {

struct TaskTag {
    std::string task;
    std::string branch;

    // The two words of a trimmed text split at its first blank; nothing when either is empty or the branch
    // holds a further blank.
    static std::optional<TaskTag> parse(std::string_view text);
    std::string text() const { return task + " " + branch; }
    bool operator==(const TaskTag&) const = default;
};

}  // namespace tmux
