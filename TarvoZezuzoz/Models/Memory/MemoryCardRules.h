#pragma once

// What the memories card in a task's timeline shows and where a click on one of its memories goes:
// the count in its header, each memory's first line, and the goal page that lists the memory.

#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Memories.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace MemoryCardRules {

inline constexpr const char* lineHelp = "Show it in the goal's Memory section";

// "Remembered 1 thing", "Remembered 3 things", "Remembered 0 things".
std::string header(std::size_t count);
// The first line of the text that is not empty; the whole text when it has none.
std::string firstLine(const std::string& text);
// The name of the goal a goal-scoped memory belongs to, when that goal is known; otherwise the
// task's own goal.
std::string goalName(const Wire::Memory& memory, const std::function<const Wire::Goal*(std::string_view id)>& goalWithID,
                     const std::string& taskGoal);

} // namespace MemoryCardRules
