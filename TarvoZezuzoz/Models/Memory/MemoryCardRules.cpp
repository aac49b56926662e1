#include "MemoryCardRules.h"

#include <TarvoZezuzoz/Models/CountText.h>

#include <algorithm>

namespace MemoryCardRules {

std::string header(std::size_t count)
{
    return "Remembered " + countText(count, "thing", "things");
}

std::string firstLine(const std::string& text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            return text.substr(start, end - start);
        start = end + 1;
    }
    return text;
}

std::string goalName(const Wire::Memory& memory, const std::function<const Wire::Goal*(std::string_view id)>& goalWithID,
                     const std::string& taskGoal)
{
    if (memory.scope.kind == Wire::MemoryScopeKind::goal && memory.scope.key)
        if (const Wire::Goal* goal = goalWithID(*memory.scope.key))
            return goal->name;
    return taskGoal;
}

} // namespace MemoryCardRules
