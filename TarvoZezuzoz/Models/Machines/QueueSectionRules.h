#pragma once

// What the queue block of the machines screen lists: the queued tasks in queue order, numbered from
// 1, each only while its task exists (an entry whose task is gone is left out, never shown as
// another task), and the line that counts them.

#include <TarvoZezuzoz/Models/QueuedTask.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace QueueSectionRules {

struct Entry {
    // From 1, among the entries shown.
    std::size_t position = 0;
    QueuedTask queued;
    friend bool operator==(const Entry&, const Entry&) = default;
};

std::vector<Entry> shownEntries(const std::vector<QueuedTask>& queue, const std::function<bool(std::string_view)>& taskExists);
std::string countLine(std::size_t waiting);
inline constexpr std::string_view emptyText = "Nothing waiting. Every approved task has a slot.";

} // namespace QueueSectionRules
