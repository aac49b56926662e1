#include <TarvoZezuzoz/Models/Machines/QueueSectionRules.h>

namespace QueueSectionRules {

std::vector<Entry> shownEntries(const std::vector<QueuedTask>& queue, const std::function<bool(std::string_view)>& taskExists)
{
    std::vector<Entry> shown;
    for (const QueuedTask& queued : queue)
        if (taskExists(queued.taskID))
            shown.push_back({shown.size() + 1, queued});
    return shown;
}

std::string countLine(std::size_t waiting)
{
    return std::to_string(waiting) + " approved, waiting for a slot";
}

} // namespace QueueSectionRules
